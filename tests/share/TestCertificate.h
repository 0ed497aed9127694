#pragma once

#include <filesystem>
#include <string>

/** A self-signed certificate for 127.0.0.1 and "localhost" with its RSA key, made by the openssl
    program in a folder of its own, which goes with the object. */
class TestCertificate
{
public:
    TestCertificate();
    ~TestCertificate();

    std::string certificateFile() const { return (folder / "cert.pem").string(); }
    std::string privateKeyFile() const { return (folder / "key.pem").string(); }

    /** The settings lines that make the service speak HTTPS with it. */
    std::string settingsLines() const;

private:
    std::filesystem::path folder;
};
