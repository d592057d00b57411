#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/NativeTools.h"

// Records every call of the tools class; the locale answers `country`, or fails when empty.
struct FakeNativeTools : engine::NativeTools {
    struct Made {
        std::string method;
        std::vector<std::string> args;
    };
    std::string country;
    std::vector<Made>* calls;

    explicit FakeNativeTools(std::vector<Made>* log, std::string c = "TW")
        : country(std::move(c)), calls(log) {}
    std::string LocaleCountry() override {
        if (country.empty()) throw std::runtime_error("no locale");
        return country;
    }
    void Call(const std::string& method, const std::vector<std::string>& args) override {
        calls->push_back({method, args});
    }
};
