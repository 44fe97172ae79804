/*
 * Computes weighted brightness; white reaches 255.5, which the cast cuts to 255.
 */
#include "imaging/luma.h"

std::uint8_t lumaOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint8_t>(0.299 * red + 0.587 * green + 0.114 * blue + 0.5);
}
