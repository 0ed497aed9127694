/*
 * Keeps registered pictures in a function-local static, built on first use, so namespace-scope
 * registrations can fill it during start-up.
 */
#include "SkinRegistry.h"

namespace skin
{
static std::vector<SkinImage>& registry()
{
    static std::vector<SkinImage> images;
    return images;
}

const std::vector<SkinImage>& registeredImages()
{
    return registry();
}

Registration::Registration (std::initializer_list<SkinImage> images)
{
    for (const auto& image : images)
        registry().push_back (image);
}
} // namespace skin
