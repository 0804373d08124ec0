/*
 * Runs the event server with a certificate made for the tests and checks who gets an answer. A
 * client that trusts the issuing authority is served; one that trusts another authority, or speaks
 * plain HTTP, is not.
 */
#include "event_fixture.h"

#include "support/test_certificates.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using server_tests::PlayLogTarget;
using testing_support::EventDirBuilder;
using testing_support::ServerProcess;
using testing_support::ServerSettings;
using testing_support::TestCertificates;

class TlsTest : public ::testing::Test {
protected:
    TlsTest() { server_tests::WriteSmallEvent(events); }

    // Verification is switched on explicitly, so the given authority decides whether the
    // connection succeeds.
    httplib::Client ClientTrusting(const std::filesystem::path& ca) const
    {
        httplib::Client client = server_tests::ClientOf(server);
        client.set_ca_cert_path(ca.c_str());
        client.enable_server_certificate_verification(true);
        return client;
    }

    // Declared before the server, whose initializer asks it for the certificate and key.
    TestCertificates certificates;
    EventDirBuilder events;
    ServerProcess server{ServerSettings{.events = events.Root(),
                                        .tlsCertificate = certificates.ServerCertificate(),
                                        .tlsKey = certificates.ServerKey()}};
};

TEST_F(TlsTest, ClientWithTheTestCaIsServed)
{
    ASSERT_TRUE(server.BaseUrl().starts_with("https://127.0.0.1:"));
    httplib::Client client = ClientTrusting(certificates.CaCertificate());
    const httplib::Result result = client.Get("/api/shop/user/event/arConfig?ssoUserId=u1&deviceId=d1&eventId=7");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    // Links in answers name the server as it is reached.
    EXPECT_EQ(json::parse(result->body)["result"]["arEventTriggerImageList"][0]["triggerUrl"],
              server.BaseUrl() + "/files/images/poster.jpg");
}

TEST_F(TlsTest, ClientThatDoesNotTrustTheServerIsRefused)
{
    httplib::Client untrusting = ClientTrusting(certificates.OtherCaCertificate());
    EXPECT_EQ(untrusting.Get(PlayLogTarget()).error(), httplib::Error::SSLServerVerification);

    httplib::Client plain("http://127.0.0.1:" + std::to_string(server.Port()));
    plain.set_read_timeout(2);
    const httplib::Result result = plain.Get(PlayLogTarget());
    // Plain HTTP on a TLS port may end in an error or in some other status; only a 200 would be
    // wrong.
    EXPECT_FALSE(result && result->status == 200);
    // Neither attempt got as far as a logged request.
    EXPECT_TRUE(server.RequestLog().empty());
}

}  // namespace
