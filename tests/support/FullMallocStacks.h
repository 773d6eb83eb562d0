#pragma once

// libsecret keeps the proxy of a prompt that the keyring dismissed. Its allocation sits under GLib
// frames that the sanitizer's fast unwinder cannot walk, so only full stacks let
// scripts/lsan.supp name it. Include once, in a test that dismisses prompts.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
