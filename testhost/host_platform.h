#pragma once

// What the substitute host sets up once per process before it plays the host: COM, and a way to
// observe message boxes without ever waiting for a user. Different in each build.

namespace morvanix::testhost {

// Idempotent. Windows: single-threaded COM on the calling (main) thread, and a CBT hook on it that
// records every message box into the message window and closes it. Native: the platform's message
// boxes are routed into the message window. Both builds load and bind the value library (value_library_binding.h)
// before anything else, so that it is in the process before any component object is created.
void StartHostPlatform();

}  // namespace morvanix::testhost
