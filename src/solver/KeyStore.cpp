// The keys of a search's positions, in an open-addressed table.
#include "solver/KeyStore.h"

// A key is crates + 1 squares, the crates then the keeper, and Hash takes the keeper's code from
// the second half of m_Zobrist. The codes come from SplitMix64 over a fixed seed, so they are the
// same each run. The table starts at 4096 slots, and its size stays a power of two for the masks
// of Find and Insert.
void CKeyStore::Start(int cells, int crates)
{
    m_nCells = cells;
    m_nCrates = crates;
    m_nStride = crates + 1;
    m_nSize = 0;
    m_Zobrist.resize(std::size_t(2) * std::size_t(cells));
    uint64_t seed = 0x2545f4914f6cdd1dull;
    for (uint64_t& code : m_Zobrist) {
        uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        code = z ^ (z >> 31);
    }
    m_Keys.clear();
    m_Table.assign(std::size_t(1) << 12, NONE);
}

// XOR gives the same hash for the crates in any order, though Find compares keys square by square.
std::size_t CKeyStore::Hash(const uint16_t* key) const
{
    uint64_t h = m_Zobrist[std::size_t(m_nCells) + key[m_nCrates]];
    for (int i = 0; i < m_nCrates; i++)
        h ^= m_Zobrist[key[i]];
    return std::size_t(h);
}

uint32_t CKeyStore::Find(const uint16_t* key, std::size_t hash) const
{
    const std::size_t mask = m_Table.size() - 1;
    // Linear probing up to an empty slot; one is always left, as Add keeps the table at most three
    // quarters full.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t id = m_Table[slot];
        if (id == NONE)
            return NONE;
        // Keys are a few dozen bytes: a loop that stops at the first difference beats a call.
        const uint16_t* other = Key(id);
        int i = 0;
        while (i < m_nStride && key[i] == other[i])
            i++;
        if (i == m_nStride)
            return id;
    }
}

uint32_t CKeyStore::Add(const uint16_t* key, std::size_t hash)
{
    m_Keys.insert(m_Keys.end(), key, key + m_nStride);
    const uint32_t id = m_nSize++;
    // Example: with 4096 slots the 3073rd key gives 12292 > 12288, so the table doubles to 8192
    // and every earlier id is placed again before the new one.
    if (std::size_t(m_nSize) * 4 > m_Table.size() * 3) {
        m_Table.assign(m_Table.size() * 2, NONE);
        for (uint32_t n = 0; n < id; n++)
            Insert(n, Hash(Key(n)));
    }
    Insert(id, hash);
    return id;
}

void CKeyStore::Insert(uint32_t id, std::size_t hash)
{
    const std::size_t mask = m_Table.size() - 1;
    std::size_t slot = hash & mask;
    // Nothing here checks for a key already stored; Add places whatever it is given.
    while (m_Table[slot] != NONE)
        slot = (slot + 1) & mask;
    m_Table[slot] = id;
}
