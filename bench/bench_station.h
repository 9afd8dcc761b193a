// What the benchmarks that open controls share: a station of their own in
// a temporary folder (removed at the end), a headless screen, and the
// plug-ins of the controls registered there.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "helm/com/registry.h"

class BenchStation {
public:
    // False from ok() when the folder or a registration failed (told on
    // stderr).
    explicit BenchStation(const std::vector<std::string>& plugins)
    {
        if (!mkdtemp(m_dir)) {
            std::perror("mkdtemp");
            return;
        }
        setenv("HELM_STATION", m_dir, 1);
        setenv("HELM_HEADLESS", "1", 1);
        std::string out, err;
        if (!plugins.empty() && helm::com::run_register_command(plugins, out, err) != 0) {
            std::fprintf(stderr, "cannot register the controls: %s\n", err.c_str());
            return;
        }
        m_ok = true;
    }
    ~BenchStation()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    BenchStation(const BenchStation&) = delete;
    BenchStation& operator=(const BenchStation&) = delete;

    bool ok() const { return m_ok; }

private:
    char m_dir[40] = "/tmp/helm-bench-station-XXXXXX";
    bool m_ok = false;
};
