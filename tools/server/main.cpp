// arhunt-server: the local event servers for the demo and the tests (see docs/event-dir.md
// and docs/server-faults.md).
#include "tools/server/event_server.h"
#include "tools/server/server_options.h"
#include "tools/server/stop_flag.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <pthread.h>

namespace {

// Written under another name and renamed, so that a reader never sees half a number.
void WritePortFile(const std::filesystem::path& file, int port)
{
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << port << '\n';
        if (!out.flush()) throw std::runtime_error("cannot write the port file " + partial.string());
    }
    std::filesystem::rename(partial, file);
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace arhunt::server;
    ServerOptions options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::cerr << "arhunt-server: " << error.what() << '\n' << kUsage;
        return 2;
    }

    // Blocked before any thread starts, so that only the signal thread below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        EventServer server(options);
        const int port = server.Bind(options.port);
        if (options.portFile) WritePortFile(*options.portFile, port);
        std::cerr << "arhunt-server: listening on " << (options.tlsCertificate ? "https" : "http") << "://127.0.0.1:"
                  << port << '\n';

        StopFlag finished;
        std::thread signalThread([&] {
            int received = 0;
            sigwait(&stopSignals, &received);
            if (!finished.Raised()) std::cerr << "arhunt-server: stopping on signal " << received << '\n';
            // A stop that comes before the server has started listening is lost, so it is
            // repeated until the server has returned.
            do {
                server.Stop();
            } while (!finished.WaitFor(std::chrono::milliseconds(50)));
        });
        const bool served = server.Run();
        finished.Raise();
        pthread_kill(signalThread.native_handle(), SIGTERM);
        signalThread.join();
        return served ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "arhunt-server: " << error.what() << '\n';
        return 1;
    }
}
