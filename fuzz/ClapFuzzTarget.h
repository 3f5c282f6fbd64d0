#pragma once

#include "tests/clap/ClapTestHost.h"
#include "tests/clap/ClapTestLibrary.h"

#include <cstdlib>
#include <memory>

/** What the fuzzers that go through the built plug-in share: the library, loaded once, and one
    instance of the plug-in in the project's test host that every input reaches. A library or
    an instance that cannot be made ends the run. */
namespace ClapFuzzTarget
{
    inline const ClapTestLibrary& library()
    {
        static const ClapTestLibrary loaded { TESSALINE_CLAP_PATH };

        if (! loaded.isLoaded())
            std::abort();

        return loaded;
    }

    /** A new host with a plug-in instance created in it. */
    inline std::unique_ptr<ClapTestHost> makeHost()
    {
        auto host = std::make_unique<ClapTestHost> (library());

        if (! host->createPlugin())
            std::abort();

        return host;
    }

    inline ClapTestHost& sharedHost()
    {
        static const auto host = makeHost();
        return *host;
    }
}
