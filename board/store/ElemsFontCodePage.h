// Glyphs of the Windows-1250 code page that both stroke fonts share: accented letters as
// their accent followed by a reference to the base letter, and marks drawn with a few
// straight lines. Capital accents sit above 16, small-letter accents between 13 and 16.
#pragma once

#include "board/store/ElemsFontSource.h"

namespace pcb {

// clang-format off
inline constexpr TGlyphSource CodePageGlyphs[] = {
    {0x82, "R44"},                                           // single low quote
    {0x84, "M2,5 2,4 1,2 M5,5 5,4 4,2"},                     // double low quote
    {0x85, "M1,5 1,4 M4,5 4,4 M7,5 7,4"},                    // ellipsis
    {0x86, "M4,3 4,16 M1,13 7,13"},                          // dagger
    {0x87, "M4,3 4,16 M1,13 7,13 M1,7 7,7"},                 // double dagger
    {0x89, "M0,4 6,16 M0,16 2,16 2,14 0,14 0,16 M5,4 3,4 3,6 5,6 5,4 7,4 7,6 5,6"}, // per mille
    {0x8A, "M2,20 4,18 6,20 R83"},                           // S caron
    {0x8B, "M5,11 2,8 5,5"},                                 // single left guillemet
    {0x8C, "M4,18 6,20 R83"},                                // S acute
    {0x8D, "M2,20 4,18 6,20 R84"},                           // T caron
    {0x8E, "M2,20 4,18 6,20 R90"},                           // Z caron
    {0x8F, "M4,18 6,20 R90"},                                // Z acute
    {0x91, "M5,16 4,14 4,13"},                               // left single quote
    {0x92, "M4,16 4,15 3,13"},                               // right single quote
    {0x93, "M3,16 2,14 2,13 M6,16 5,14 5,13"},               // left double quote
    {0x94, "M3,16 3,15 2,13 M6,16 6,15 5,13"},               // right double quote
    {0x95, "M3,9 3,11 5,11 5,9 3,9 M4,9 4,11"},              // bullet
    {0x96, "M1,10 7,10"},                                    // en dash
    {0x97, "M0,10 8,10"},                                    // em dash
    {0x99, "M0,16 2,16 M1,16 1,12 M4,12 4,16 6,14 8,16 8,12"}, // trade mark
    {0x9A, "M2,16 4,14 6,16 R115"},                          // s caron
    {0x9B, "M3,11 6,8 3,5"},                                 // single right guillemet
    {0x9C, "M4,14 6,16 R115"},                               // s acute
    {0x9D, "M7,16 6,14 R116"},                               // t caron
    {0x9E, "M2,16 4,14 6,16 R122"},                          // z caron
    {0x9F, "M4,14 6,16 R122"},                               // z acute
    {0xA1, "M2,16 4,14 6,16"},                               // caron
    {0xA2, "M2,16 3,14 5,14 6,16"},                          // breve
    {0xA4, "M2,8 6,8 6,12 2,12 2,8 M0,6 2,8 M6,8 8,6 M0,14 2,12 M6,12 8,14"}, // currency
    {0xA5, "M8,4 7,3 7,1 8,0 R65"},                          // A ogonek
    {0xA6, "M4,3 4,8 M4,12 4,17"},                           // broken bar
    {0xA8, "M2,14 2,15 M6,14 6,15"},                         // diaeresis
    {0xAA, "M4,4 4,3 5,2 4,1 3,1 R83"},                      // S cedilla
    {0xAB, "M4,11 1,8 4,5 M7,11 4,8 7,5"},                   // left guillemet
    {0xAC, "M0,10 8,10 8,7"},                                // not
    {0xAD, "R45"},                                           // soft hyphen
    {0xAF, "M4,18 4,19 R90"},                                // Z dot
    {0xB1, "M4,8 4,14 M1,11 7,11 M1,5 7,5"},                 // plus-minus
    {0xB2, "M5,4 4,3 4,1 5,0"},                              // ogonek
    {0xB4, "M4,14 6,16"},                                    // acute
    {0xB7, "M4,10 4,11"},                                    // middle dot
    {0xB8, "M4,4 4,3 5,2 4,1 3,1"},                          // cedilla
    {0xB9, "M7,4 6,3 6,1 7,0 R97"},                          // a ogonek
    {0xBA, "M4,4 4,3 5,2 4,1 3,1 R115"},                     // s cedilla
    {0xBB, "M1,11 4,8 1,5 M4,11 7,8 4,5"},                   // right guillemet
    {0xBC, "M3,16 2,13 R76"},                                // L caron
    {0xBD, "M2,14 3,16 M5,14 6,16"},                         // double acute
    {0xBE, "M7,16 6,13 R108"},                               // l caron
    {0xBF, "M4,14 4,15 R122"},                               // z dot
    {0xC0, "M4,18 6,20 R82"},                                // R acute
    {0xC1, "M4,18 6,20 R65"},                                // A acute
    {0xC2, "M2,18 4,20 6,18 R65"},                           // A circumflex
    {0xC3, "M2,20 3,18 5,18 6,20 R65"},                      // A breve
    {0xC4, "M2,18 2,19 M6,18 6,19 R65"},                     // A diaeresis
    {0xC5, "M4,18 6,20 R76"},                                // L acute
    {0xC6, "M4,18 6,20 R67"},                                // C acute
    {0xC7, "M4,4 4,3 5,2 4,1 3,1 R67"},                      // C cedilla
    {0xC8, "M2,20 4,18 6,20 R67"},                           // C caron
    {0xC9, "M4,18 6,20 R69"},                                // E acute
    {0xCA, "M7,4 6,3 6,1 7,0 R69"},                          // E ogonek
    {0xCB, "M2,18 2,19 M6,18 6,19 R69"},                     // E diaeresis
    {0xCC, "M2,20 4,18 6,20 R69"},                           // E caron
    {0xCD, "M4,18 6,20 R73"},                                // I acute
    {0xCE, "M2,18 4,20 6,18 R73"},                           // I circumflex
    {0xCF, "M2,20 4,18 6,20 R68"},                           // D caron
    {0xD1, "M4,18 6,20 R78"},                                // N acute
    {0xD2, "M2,20 4,18 6,20 R78"},                           // N caron
    {0xD3, "M4,18 6,20 R79"},                                // O acute
    {0xD4, "M2,18 4,20 6,18 R79"},                           // O circumflex
    {0xD5, "M2,18 3,20 M5,18 6,20 R79"},                     // O double acute
    {0xD6, "M2,18 2,19 M6,18 6,19 R79"},                     // O diaeresis
    {0xD7, "M2,7 6,13 M2,13 6,7"},                           // multiplication
    {0xD8, "M2,20 4,18 6,20 R82"},                           // R caron
    {0xD9, "M4,17 3,18 3,19 4,20 5,19 5,18 4,17 R85"},       // U ring
    {0xDA, "M4,18 6,20 R85"},                                // U acute
    {0xDB, "M2,18 3,20 M5,18 6,20 R85"},                     // U double acute
    {0xDC, "M2,18 2,19 M6,18 6,19 R85"},                     // U diaeresis
    {0xDD, "M4,18 6,20 R89"},                                // Y acute
    {0xDE, "M4,4 4,3 5,2 4,1 3,1 R84"},                      // T cedilla
    {0xE0, "M4,14 6,16 R114"},                               // r acute
    {0xE1, "M4,14 6,16 R97"},                                // a acute
    {0xE2, "M2,14 4,16 6,14 R97"},                           // a circumflex
    {0xE3, "M2,16 3,14 5,14 6,16 R97"},                      // a breve
    {0xE4, "M2,14 2,15 M6,14 6,15 R97"},                     // a diaeresis
    {0xE5, "M4,18 6,20 R108"},                               // l acute
    {0xE6, "M4,14 6,16 R99"},                                // c acute
    {0xE7, "M4,4 4,3 5,2 4,1 3,1 R99"},                      // c cedilla
    {0xE8, "M2,16 4,14 6,16 R99"},                           // c caron
    {0xE9, "M4,14 6,16 R101"},                               // e acute
    {0xEA, "M6,4 5,3 5,1 6,0 R101"},                         // e ogonek
    {0xEB, "M2,14 2,15 M6,14 6,15 R101"},                    // e diaeresis
    {0xEC, "M2,16 4,14 6,16 R101"},                          // e caron
    {0xEF, "M8,16 8,14 R100"},                               // d caron
    {0xF0, "M5,14 8,14 R100"},                               // d stroke
    {0xF1, "M4,14 6,16 R110"},                               // n acute
    {0xF2, "M2,16 4,14 6,16 R110"},                          // n caron
    {0xF3, "M4,14 6,16 R111"},                               // o acute
    {0xF4, "M2,14 4,16 6,14 R111"},                          // o circumflex
    {0xF5, "M2,14 3,16 M5,14 6,16 R111"},                    // o double acute
    {0xF6, "M2,14 2,15 M6,14 6,15 R111"},                    // o diaeresis
    {0xF7, "M1,10 7,10 M4,13 4,14 M4,6 4,7"},                // division
    {0xF8, "M2,16 4,14 6,16 R114"},                          // r caron
    {0xF9, "M4,13 3,14 3,15 4,16 5,15 5,14 4,13 R117"},      // u ring
    {0xFA, "M4,14 6,16 R117"},                               // u acute
    {0xFB, "M2,14 3,16 M5,14 6,16 R117"},                    // u double acute
    {0xFC, "M2,14 2,15 M6,14 6,15 R117"},                    // u diaeresis
    {0xFD, "M4,14 6,16 R121"},                               // y acute
    {0xFE, "M4,4 4,3 5,2 4,1 3,1 R116"},                     // t cedilla
    {0xFF, "M4,14 4,15"},                                    // dot above
};
// clang-format on

} // namespace pcb
