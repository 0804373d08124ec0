// Certificates for TLS tests, made with the openssl command in a temporary folder: a CA, a
// server certificate for 127.0.0.1 and localhost signed by it, and a second CA that signed
// nothing, for checking that a client refuses a server it does not trust.
#pragma once

#include "support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class TestCertificates {
public:
    // Throws std::runtime_error with openssl's output when a step fails.
    TestCertificates();

    std::filesystem::path CaCertificate() const { return dir.path() / "ca.pem"; }
    std::filesystem::path ServerCertificate() const { return dir.path() / "server.pem"; }
    std::filesystem::path ServerKey() const { return dir.path() / "server.key"; }
    std::filesystem::path OtherCaCertificate() const { return dir.path() / "other-ca.pem"; }

private:
    void Openssl(const std::vector<std::string>& arguments) const;
    void MakeCa(const std::string& name, const std::string& commonName) const;

    TempDir dir;
};

}  // namespace testing_support
