#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// An interface language: the number the program keeps for it (gLanguage, the data file) and its ISO 639
// code.
struct InterfaceLanguage {
    std::int32_t number;
    const char* code;
};

// Every interface language the program has. English comes first: it serves every number the table does
// not hold. Texts kept per language are kept in this order.
inline constexpr InterfaceLanguage kInterfaceLanguages[] = {{0, "en"}, {1, "fr"}, {2, "de"}, {6, "es"}};

// The place of the language `number` in kInterfaceLanguages: English's for a number the table does not
// hold.
constexpr std::size_t InterfaceLanguageIndex(std::int32_t number) {
    for (std::size_t index = 0; index < std::size(kInterfaceLanguages); ++index) {
        if (kInterfaceLanguages[index].number == number) {
            return index;
        }
    }
    return 0;
}
