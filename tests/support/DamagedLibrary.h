// Copies of a good 64-bit shared library with one loader table garbled, for the tests that
// show that no damaged plug-in ends the program. Both pass the checks made before the
// loader sees a file (class, machine, segments inside the file): relocations that name a
// symbol far past the symbol table make the loader fault; a GNU hash table whose bloom
// filter size is no power of two stops it at its assertion (exit 127).
#pragma once

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <string>
#include <utility>

namespace pcb::test {

enum class TLibraryDamage { Relocations, HashTable };

namespace damage {

template <class T> T At(const std::string& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class T> void Put(std::string& bytes, std::size_t offset, const T& value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline Elf64_Phdr Segment(const std::string& bytes, int i) {
    const auto header = At<Elf64_Ehdr>(bytes, 0);
    return At<Elf64_Phdr>(bytes, header.e_phoff + std::size_t(i) * sizeof(Elf64_Phdr));
}

// The file offset of an address; 0 when no loaded segment holds it.
inline std::size_t FileOffset(const std::string& bytes, uint64_t address) {
    for (int i = 0; i < At<Elf64_Ehdr>(bytes, 0).e_phnum; ++i) {
        const Elf64_Phdr s = Segment(bytes, i);
        if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
            return address - s.p_vaddr + s.p_offset;
    }
    return 0;
}

// The value of a dynamic entry; 0 when there is none.
inline uint64_t Dynamic(const std::string& bytes, int64_t tag) {
    for (int i = 0; i < At<Elf64_Ehdr>(bytes, 0).e_phnum; ++i) {
        const Elf64_Phdr s = Segment(bytes, i);
        if (s.p_type != PT_DYNAMIC) continue;
        for (std::size_t o = s.p_offset; o + sizeof(Elf64_Dyn) <= bytes.size();
             o += sizeof(Elf64_Dyn)) {
            const auto entry = At<Elf64_Dyn>(bytes, o);
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag == tag) return entry.d_un.d_val;
        }
    }
    return 0;
}

} // namespace damage

// Empty when Bytes hold no table of that kind.
inline std::string DamagedLibrary(std::string bytes, TLibraryDamage kind) {
    using namespace damage;
    if (kind == TLibraryDamage::HashTable) {
        const std::size_t table = FileOffset(bytes, Dynamic(bytes, DT_GNU_HASH));
        if (table == 0) return {};
        Put(bytes, table + 8, uint32_t(3)); // the bloom filter's word count
        return bytes;
    }
    int garbled = 0;
    for (const auto& [start, size] : {std::pair{DT_RELA, DT_RELASZ}, {DT_JMPREL, DT_PLTRELSZ}}) {
        const std::size_t table = FileOffset(bytes, Dynamic(bytes, start));
        const uint64_t length = Dynamic(bytes, size);
        if (table == 0) continue;
        for (uint64_t k = 0; k + sizeof(Elf64_Rela) <= length; k += sizeof(Elf64_Rela)) {
            auto r = At<Elf64_Rela>(bytes, table + k);
            r.r_info = ELF64_R_INFO(0xFFFFFFu, ELF64_R_TYPE(r.r_info));
            Put(bytes, table + k, r);
            ++garbled;
        }
    }
    return garbled > 0 ? bytes : std::string();
}

} // namespace pcb::test
