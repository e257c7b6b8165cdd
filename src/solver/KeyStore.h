// The positions a search has stored, each once: their keys (crates ascending, then the keeper's
// area by its smallest square) one after another, numbered in the order they came, and found
// again by a hash of the squares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CKeyStore {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    // Empties the store for keys of crates crates on a grid of cells squares.
    void Start(int cells, int crates);
    std::size_t Hash(const uint16_t* key) const;
    // The number of the key stored, or NONE.
    uint32_t Find(const uint16_t* key, std::size_t hash) const;
    // Stores a key not stored yet; returns its number.
    uint32_t Add(const uint16_t* key, std::size_t hash);
    const uint16_t* Key(uint32_t id) const { return &m_Keys[std::size_t(id) * m_nStride]; }
    uint32_t Size() const { return m_nSize; }
    std::size_t Bytes() const
    {
        return m_Zobrist.capacity() * 8 + m_Keys.capacity() * 2 + m_Table.capacity() * 4;
    }

private:
    void Insert(uint32_t id, std::size_t hash);

    int m_nCells = 0;
    int m_nCrates = 0;
    int m_nStride = 0;  // crates and the keeper's area
    uint32_t m_nSize = 0;
    std::vector<uint64_t> m_Zobrist;  // per square: a crate there, then the keeper's area there
    std::vector<uint16_t> m_Keys;
    std::vector<uint32_t> m_Table;  // key numbers by hash; NONE: empty
};
