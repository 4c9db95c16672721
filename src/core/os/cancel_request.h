#pragma once

/// A request from outside every operation that the work under way stop, as a command makes it on Ctrl-C.
/// Loops whose length a file decides, and that no tickler reaches, poll it.
namespace cancel_request {

/// Safe in a signal handler.
void Raise() noexcept;
bool Raised() noexcept;

/// Throws `CancelException` once the request is raised.
void Poll();

}  // namespace cancel_request
