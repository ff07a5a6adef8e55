// Internal to the run time; not part of its interface. Every header that
// includes no other of the run time's headers includes this one, so that
// each header reaches it before any code of its own.
//
// The run time's headers need C++17 or later (std::is_trivially_copyable_v,
// nested namespace definitions): an older standard stops here, with that
// reason, not at the first construct it would trip over.
#pragma once

#if !defined(__cplusplus) || __cplusplus < 201703L
#error "the console_runtime headers need C++17 or later: compile with -std=c++17 or a later standard"
#endif
