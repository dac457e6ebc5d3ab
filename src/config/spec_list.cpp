/*
 * Keeps a singly linked list that owns its heap-allocated entries: appending adds at the end,
 * walking copies the texts out in order, and clearing frees everything and leaves the list null.
 */
#include "config/spec_list.h"

#include <cstring>
#include <new>

// TEMPORARY: written against the stand-in FileSpec of settings.h; moves onto
// the model's list operations when selection/filespec.h lands.

void spec_list_clear(FileSpecList& list)
{
    while (list) {
        FileSpec* next = list->next;
        delete list;
        list = next;
    }
}

bool spec_list_append(FileSpecList& list, const std::string& name, const std::string& ext)
{
    FileSpec* entry = new (std::nothrow) FileSpec{};
    if (!entry)
        return false;
    std::strncpy(entry->name, name.c_str(), sizeof entry->name - 1);
    std::strncpy(entry->ext, ext.c_str(), sizeof entry->ext - 1);
    entry->next = nullptr;
    // tail is the link to fill, so an empty list needs no special case: the head itself gets the
    // entry.
    FileSpec** tail = &list;
    while (*tail)
        tail = &(*tail)->next;
    *tail = entry;
    return true;
}

std::vector<std::pair<std::string, std::string>> spec_list_entries(const FileSpecList& list)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const FileSpec* e = list; e; e = e->next)
        out.emplace_back(e->name, e->ext);
    return out;
}
