#pragma once

// juce_add_plugin (targets/CMakeLists.txt) defines these for the shared code and everything
// built on it.
#if ! defined (JucePlugin_Name) || ! defined (JucePlugin_VersionString) \
    || ! defined (JucePlugin_Manufacturer) || ! defined (JucePlugin_Desc)
 #error "ProductInfo.h needs the shared code target's JucePlugin_ definitions"
#endif

/** The product's name, version and vendor as the build declares them, for everything that shows
    or reports them: the processor's name, the About box, the CLAP descriptor, the presets folder. */
class ProductInfo final
{
public:
    static constexpr const char* name() noexcept         { return JucePlugin_Name; }
    static constexpr const char* version() noexcept      { return JucePlugin_VersionString; }
    static constexpr const char* vendor() noexcept       { return JucePlugin_Manufacturer; }
    static constexpr const char* description() noexcept  { return JucePlugin_Desc; }

private:
    ProductInfo() = delete;
};
