// Vectors of owned pointers, as many records of the game keep their sub-records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Deletes every element and releases the vector's storage; the vector is left empty.
template <class T>
void free_owned_pointers(std::vector<std::unique_ptr<T>>& list) {
    list.clear();
    list.shrink_to_fit();
}

// As free_owned_pointers on the record's list; with bit 0 of flags set the record goes too.
template <class Record, class T>
void delete_owned_pointer_list(std::unique_ptr<Record>& record, std::vector<std::unique_ptr<T>> Record::*list,
                               uint8_t flags) {
    if (!record) return;
    free_owned_pointers((*record).*list);
    if (flags & 1) record.reset();
}
