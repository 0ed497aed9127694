# cmake -DSOURCE_DIR=<tree> -DFOLDERS=<engine folders> -P CheckEngineIncludes.cmake
#
# The engine (kolt9_engine) builds on JUCE's non-GUI modules alone and knows nothing of the
# processor, the editor or the plug-in: its files include only the engine's own headers, the
# embedded resources and those JUCE modules. Fails with the list of includes that break that.

cmake_minimum_required(VERSION 3.22)

set(allowed_juce_modules juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices juce_cryptography)
set(faults "")

foreach(folder IN LISTS FOLDERS)
    file(GLOB_RECURSE files "${SOURCE_DIR}/Source/${folder}/*.h" "${SOURCE_DIR}/Source/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
        get_filename_component(here "${file}" DIRECTORY)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")

        foreach(line IN LISTS includes)
            set(ok TRUE)
            if(line MATCHES "<(juce_[a-z_0-9]+)/")
                if(NOT CMAKE_MATCH_1 IN_LIST allowed_juce_modules)
                    set(ok FALSE)
                endif()
            elseif(line MATCHES "\"([^\"]+)\"")
                set(header "${CMAKE_MATCH_1}")
                if(header MATCHES "^([^/]+)/")
                    if(NOT CMAKE_MATCH_1 IN_LIST FOLDERS)
                        set(ok FALSE)
                    endif()
                elseif(NOT header STREQUAL "BinaryData.h" AND NOT EXISTS "${here}/${header}")
                    set(ok FALSE)
                endif()
            endif()

            if(NOT ok)
                string(STRIP "${line}" line)
                string(APPEND faults "\n  ${shown}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "The engine includes headers outside the engine:${faults}")
endif()
message(STATUS "The engine's folders include only the engine, its resources and JUCE's non-GUI modules.")
