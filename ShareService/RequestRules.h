#pragma once

#include <cstddef>
#include <string>

/** What the service accepts from a request, each a plain check of one value. */
namespace RequestRules
{
    constexpr std::size_t presetDumpSize = 756;

    /** A whole preset dump of the instrument: 756 bytes, F0 04 0C, only data bytes, F7. */
    bool isPresetDump (const std::string& bytes);

    /** A plain file name as the editor makes it: letters, digits, "_" and "-", then the
        extension ".syx"; so never a path, a hidden file or a parent folder. */
    bool isAcceptableUploadName (const std::string& name);

    /** One plain address, local@domain, without blanks, quotes, lists or display names. */
    bool isAcceptableEmailAddress (const std::string& address);

    /** The mailbox that an acceptable address reaches, as the bounds count it: in small letters,
        without a "+tag" after the local part and without dots in it, which many mail systems
        deliver alike. For counting only: mail goes to the address as it was given. */
    std::string mailboxOf (const std::string& address);

    /** An address as the log shows it: the first sign of its local part and its domain. */
    std::string maskedEmailAddress (const std::string& address);

    /** Any other value of a request as the log shows it, in quotes: printable ASCII only (each
        other byte a "?"), and no more than maxBytes of it, with "..." where it was cut. */
    std::string shortenedForLog (const std::string& value, std::size_t maxBytes = 64);

    /** Text for one header line: control characters (line breaks above all) become blanks,
        cut to at most maxBytes without splitting a UTF-8 character. */
    std::string singleLine (const std::string& text, std::size_t maxBytes);

    /** True when the text is valid UTF-8. */
    bool isUtf8 (const std::string& text);
}
