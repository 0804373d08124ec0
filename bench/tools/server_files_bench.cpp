// How fast arhunt-server hands out a model bundle of 4 MB over one kept-open connection,
// over HTTP and HTTPS.
#include "support/event_dir_builder.h"
#include "support/server_process.h"
#include "support/test_certificates.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <optional>
#include <random>

namespace {

using testing_support::EventDirBuilder;
using testing_support::ServerProcess;
using testing_support::ServerSettings;
using testing_support::TestCertificates;

constexpr size_t kBundleBytes = 4 * 1024 * 1024;

void ServeBundle(benchmark::State& state, bool tls)
{
    // The body is filled from a generator with the fixed seed 1, so each run serves the same
    // bytes, and they hardly compress. The cast keeps the low 8 bits of each 32-bit draw.
    std::string bundle(kBundleBytes, '\0');
    std::mt19937 random(1);
    for (char& byte : bundle) byte = static_cast<char>(random());
    EventDirBuilder events;
    events.File("models/bundle.zip", bundle);
    // Filled only for TLS. Declared before the server and the client, it is destroyed after both,
    // so the certificates outlast their users.
    std::optional<TestCertificates> certificates;
    ServerSettings settings{.events = events.Root()};
    if (tls) {
        certificates.emplace();
        settings.tlsCertificate = certificates->ServerCertificate();
        settings.tlsKey = certificates->ServerKey();
    }
    ServerProcess server(settings);
    httplib::Client client(server.BaseUrl());
    client.set_keep_alive(true);
    // The client verifies the server's certificate by default, so it needs the test CA to accept
    // the HTTPS connection.
    if (tls) client.set_ca_cert_path(certificates->CaCertificate().c_str());

    for (auto _ : state) {
        const httplib::Result result = client.Get("/files/models/bundle.zip");
        // A failed request leaves the result empty, so it is tested before the body is read.
        if (!result || result->body.size() != kBundleBytes) {
            state.SkipWithError("the bundle did not arrive whole");
            break;
        }
    }
    // Turns the time into throughput: 10 iterations count as 40 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBundleBytes));
}

void BM_BundleOverHttp(benchmark::State& state)
{
    ServeBundle(state, false);
}

void BM_BundleOverHttps(benchmark::State& state)
{
    ServeBundle(state, true);
}

BENCHMARK(BM_BundleOverHttp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleOverHttps)->Unit(benchmark::kMillisecond);

}  // namespace
