/*
 * Holds the plugin's single CLAP descriptor, built once from the product info and the
 * build-defined id, and hands it out by reference.
 */
#include "targets/clap/ClapDescriptor.h"
#include "processor/ProductInfo.h"

#ifndef TESSALINE_CLAP_ID
 #error "The build description must define TESSALINE_CLAP_ID"
#endif

namespace
{
    // CLAP reads the feature list up to the null pointer.
    const char* features[] = { "audio-effect", "filter", nullptr };

    const clap_plugin_descriptor_t descriptor {
        tessalineClapVersion,
        TESSALINE_CLAP_ID,
        ProductInfo::name(),
        ProductInfo::vendor(),
        "",
        "",
        "",
        ProductInfo::version(),
        ProductInfo::description(),
        features
    };
}

const clap_plugin_descriptor_t& ClapDescriptor::get() noexcept
{
    return descriptor;
}

const char* ClapDescriptor::id() noexcept
{
    return descriptor.id;
}
