/*
 * Builds a small certificate chain by running openssl step by step in a temporary folder. The
 * order matters: the CA's certificate and key must exist before the server's request can be signed
 * with them. A step that fails throws, so a finished object has all its files.
 */
#include "support/test_certificates.h"

#include "support/child_process.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

TestCertificates::TestCertificates()
{
    MakeCa("ca", "arhunt test CA");
    MakeCa("other-ca", "arhunt untrusted CA");
    const std::string folder = dir.path().string() + "/";
    Openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             folder + "server.key", "-out", folder + "server.csr", "-subj", "/CN=localhost"});
    // The names a client checks come from this extension file, not from the request's subject. The
    // IP entry is needed because ServerProcess::BaseUrl addresses the server as 127.0.0.1.
    std::ofstream(folder + "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                            "basicConstraints=CA:FALSE\n"
                                            "keyUsage=critical,digitalSignature\n"
                                            "extendedKeyUsage=serverAuth\n";
    Openssl({"x509", "-req", "-in", folder + "server.csr", "-CA", folder + "ca.pem", "-CAkey", folder + "ca.key",
             "-set_serial", "2", "-days", "30", "-extfile", folder + "server.ext", "-out", folder + "server.pem"});
}

void TestCertificates::MakeCa(const std::string& name, const std::string& commonName) const
{
    const std::string file = dir.path().string() + "/" + name;
    // With -nodes the key is stored unencrypted, so openssl does not stop to ask for a passphrase.
    Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             file + ".key", "-out", file + ".pem", "-days", "30", "-subj", "/CN=" + commonName, "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

void TestCertificates::Openssl(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command = {"openssl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::filesystem::path output = dir.path() / "openssl-output.txt";
    if (RunProgram(command, output) != 0) {
        // The first argument is the subcommand, such as "req" or "x509".
        throw std::runtime_error("openssl " + arguments.at(0) + " failed:\n" + ReadTextFile(output));
    }
}

}  // namespace testing_support
