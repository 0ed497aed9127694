/*
 * Has the openssl program write a one-day certificate and its key into a fresh temporary folder,
 * and names both files in settings lines for the service.
 */
#include "TestCertificate.h"
#include <cstdlib>
#include <stdexcept>

TestCertificate::TestCertificate()
{
    auto pattern = (std::filesystem::temp_directory_path() / "kolt9-share-tls-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("no folder for the certificate");
    folder = pattern;

    // With -nodes the key has no passphrase, so nothing prompts for one.
    const auto command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                         " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" + privateKeyFile()
                         + "' -out '" + certificateFile() + "' 2>/dev/null";
    if (std::system (command.c_str()) != 0)
    {
        // The destructor does not run when a constructor throws, so the folder is removed here.
        std::filesystem::remove_all (folder);
        throw std::runtime_error ("openssl could not make a certificate");
    }
}

TestCertificate::~TestCertificate()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}

std::string TestCertificate::settingsLines() const
{
    return "tls_certificate_file = " + certificateFile() + "\ntls_private_key_file = " + privateKeyFile() + "\n";
}
