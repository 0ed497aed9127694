/*
 * Listens on a free local port from a thread of its own and hands POST and GET requests to one
 * callback until it is destroyed.
 */
#pragma once

#include <httplib.h>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

/** A plain HTTP server of the test on 127.0.0.1, answering every request its own way. */
struct FakeShareService
{
    explicit FakeShareService (std::function<void (const httplib::Request&, httplib::Response&)> answer)
    {
        server.Post (".*", answer);
        server.Get (".*", answer);
        port = server.bind_to_any_port ("127.0.0.1");
        thread = std::thread ([this] { server.listen_after_bind(); });
        while (! server.is_running())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    /* The order matters: listen_after_bind() returns once the server is stopped, and join() would
       otherwise wait for ever. */
    ~FakeShareService() { server.stop(); thread.join(); }

    std::string address() const { return "http://127.0.0.1:" + std::to_string (port) + "/"; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};
