// The parts of the save on Windows (config_save_win.cpp) that the
// recorder's file (recording_file_win.cpp) uses too, so that a recording
// replaces its file by the save's rules: the same temporary names, the same
// strays and the same ReplaceFileW road.
#ifndef KEL_CONFIG_SAVE_PARTS_WIN_H
#define KEL_CONFIG_SAVE_PARTS_WIN_H

#include <windows.h>

#include <string>

// The folder of a full path.
std::wstring kel_save_folder_of(const std::wstring &path);

// An existing file opened as the save opens it, links followed, shared with
// everyone.
HANDLE kel_save_open_existing(const std::wstring &path, DWORD access);

// The path the handle names once links are followed; empty when the system
// cannot tell.
std::wstring kel_save_final_path(HANDLE h);

// The owner of an open file and the process's user, as security
// identifiers' bytes; empty when the system does not tell.
std::string kel_save_owner_of(HANDLE h);
std::string kel_save_own_sid();

// A fresh temporary name in folder.
std::wstring kel_save_temporary_name(const std::wstring &folder);

// Removes the save's strays in folder: files of its temporary names, of
// this user, unchanged for more than a minute.
void kel_save_remove_strays(const std::wstring &folder);

// Whether an error of making a file says the folder may not be written
// there (the save then rewrites in place).
bool kel_save_refused(DWORD error);

// The attributes a new file takes over from the one it replaces.
DWORD kel_save_kept_attributes();

// ReplaceFileW of target by temporary, its partial failures taken back:
// true when the temporary is in place; false when the old file is at target,
// unchanged.
bool kel_save_replace_with(const std::wstring &target, const std::wstring &temporary);

#endif
