/*
 * Each handler program's bytes lie between a start and an end symbol, so its size is the end
 * address minus the start address.
 */
#include "EmbeddedHandlers.h"

extern "C"
{
    extern const char kolt9_pipe_server_handler[], kolt9_pipe_server_handler_end[];
    extern const char kolt9_child_process_handler[], kolt9_child_process_handler_end[];
}

HandlerPrograms embeddedHandlerPrograms()
{
    return { { kolt9_pipe_server_handler, (size_t) (kolt9_pipe_server_handler_end - kolt9_pipe_server_handler) },
             { kolt9_child_process_handler, (size_t) (kolt9_child_process_handler_end - kolt9_child_process_handler) } };
}
