#pragma once

// The indexing run: disk after disk from the indexing drives into the
// catalogue, and the on-screen listing of a disk.

// Modes of the indexing run.
enum : int {
    DISKADD_INDEX = 0,        // "Start Indexing": disks by their labels
    DISKADD_DUMMY = 1,        // "Dummy entry index": the disk's .ID record (and subdirectories)
    DISKADD_LIST = 2,         // list one whole disk on the screen, store nothing
    DISKADD_NO_LABELS = 4,    // "IndeX ignoring labels": the user names each disk
};

// Runs until the user declines the next disk, an error ends it, or (mode 2)
// after one disk.
void diskadd(int mode);

// "^D list directory": the whole disk (Enter) or the files matching a typed
// path and file specification.
void list_directory();

// The comment editor in its automatic mode, run over the new records of
// each disk (already in the selection list) when "Auto-Comment" is on. Set
// by the comment editor; while it is null nothing happens.
using AutoCommentEditor = void (*)();
extern AutoCommentEditor auto_comment_editor;
