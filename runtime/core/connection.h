// Connections: what registering a listener returns. A Connection is move-only and ends its
// registration when it is destroyed, so a listener lives exactly as long as the owner that
// holds the connection; ScopedConnections is the bag an owner keeps them in. A registration
// whose connection has ended is never called again, also by a call that is already under way.
#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

// Kept by the listener list beside its registration; the connection only watches it, so a
// list may go first and a connection may outlive it.
struct ConnectionState {
    std::atomic<bool> connected{true};
};

class Connection {
public:
    Connection() = default;
    explicit Connection(const std::shared_ptr<ConnectionState>& state) : state(state) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : state(std::move(other.state)) {}
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            state = std::move(other.state);
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect()
    {
        if (auto live = state.lock()) live->connected.store(false, std::memory_order_release);
        state.reset();
    }
    // False once ended, or once the list let the registration go (a removal, or the list's end).
    bool Connected() const
    {
        auto live = state.lock();
        return live && live->connected.load(std::memory_order_acquire);
    }

private:
    std::weak_ptr<ConnectionState> state;
};

// An owner's connections, ended together when the owner goes (or when it calls Clear).
class ScopedConnections {
public:
    ScopedConnections() = default;
    ScopedConnections(const ScopedConnections&) = delete;
    ScopedConnections& operator=(const ScopedConnections&) = delete;
    ScopedConnections(ScopedConnections&&) noexcept = default;
    ScopedConnections& operator=(ScopedConnections&&) noexcept = default;

    // Connections that have ended meanwhile are let go here, so the bag stays as long as the
    // live registrations it holds.
    void Add(Connection connection)
    {
        std::erase_if(connections, [](const Connection& held) { return !held.Connected(); });
        connections.push_back(std::move(connection));
    }
    // Ends them in the reverse order of their making.
    void Clear()
    {
        auto ending = std::move(connections);
        connections.clear();
        while (!ending.empty()) ending.pop_back();
    }
    ~ScopedConnections() { Clear(); }

private:
    std::vector<Connection> connections;
};

}  // namespace rt
