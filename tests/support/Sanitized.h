// Whether the test program runs under AddressSanitizer or ThreadSanitizer, where a frame costs many
// plain ones: tests that drive many frames drive fewer there. gcc marks these builds with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; clang (the address sanitizer build) only answers
// __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARNWICK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARNWICK_SANITIZED 1
#endif
#endif
#ifndef TARNWICK_SANITIZED
#define TARNWICK_SANITIZED 0
#endif

namespace testsupport {

inline constexpr bool sanitized = TARNWICK_SANITIZED != 0;

} // namespace testsupport
