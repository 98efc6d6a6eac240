// Saves on Linux that meet what a plain open for writing keeps: extended
// attributes and ACLs, bind mounts, /proc/*/fd links, effective ids, the
// in-place rewrite's kill windows and the strays of killed saves.  The
// set-ups run through the system's own tools (setfacl, setfattr, unshare,
// setpriv, strace), as root; permission cases as the user nobody.
#include "save_posix_support.h"
#include "temporary_names.h"

namespace {

const std::string kOld = std::string(600, '#') + "\nB_BUTTON = KELK_x\n";

// Root saves, so the file is replaced: the new one has exactly the old
// one's attributes, neither fewer nor more.
TEST_F(SavePosix, ReplacedFileKeepsExactlyItsAttributesAndAcl) {
    if (run("command -v setfacl >/dev/null && command -v setfattr >/dev/null") != 0)
        GTEST_SKIP() << "skipped: setfacl and setfattr (acl, attr) are not installed";
    const struct {
        const char *name;
        const char *folder_setup;  // run on the folder, %F
        const char *file_setup;    // run on the file
    } cases[] = {
        {"a user attribute", "", "setfattr -n user.origin -v kept"},
        {"an ACL that admits one more user and shuts out the group", "",
         "chmod 0660 $F && setfacl -m u:nobody:rw,g::-"},
        {"a folder's default ACL is not given to a file that had none",
         "setfacl -d -m u:nobody:rwx", "setfacl -b"},
        {"a file's own ACL in a folder with another default ACL", "setfacl -d -m u:nobody:rwx",
         "setfacl -b $F && setfacl -m u:daemon:r,m::r"},
        {"a set-group-id mode", "", "chmod 2640"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder("case" + std::to_string(n++));
        const fs::path path = f / "key.conf";
        if (*c.folder_setup != '\0') {
            ASSERT_EQ(run(std::string(c.folder_setup) + " " + quoted(f)), 0);
        }
        write_file(path, kOld);
        ASSERT_EQ(run("F=" + quoted(path) + "; " + c.file_setup + " $F"), 0);
        const std::string before = attributes_of(path);
        const struct stat old = status_of(path);

        EXPECT_EQ(run(save_command(path)), 0);

        const struct stat now = status_of(path);
        EXPECT_NE(now.st_ino, old.st_ino);  // replaced, not rewritten
        EXPECT_EQ(now.st_mode, old.st_mode);
        EXPECT_EQ(now.st_uid, old.st_uid);
        EXPECT_EQ(now.st_gid, old.st_gid);
        EXPECT_EQ(attributes_of(path), before);
        EXPECT_EQ(read_file(path), text_);
        EXPECT_EQ(snapshot(f).size(), 1u);
    }
}

// A file that is a mount point (a bind mount, as a container hands one file
// to a program) cannot be renamed over: it is rewritten in place.  Without
// /proc the file's own name is unknown, so the same.
TEST_F(SavePosix, MountPointAndNoProcAreRewrittenInPlace) {
    if (run("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "skipped: no private mount namespace here";
    const fs::path f = folder("mounts");
    write_file(f / "source.conf", kOld);
    write_file(f / "key.conf", "under the mount\n");
    EXPECT_EQ(run("unshare -m sh -c 'mount --bind " + (f / "source.conf").string() + " " +
                  (f / "key.conf").string() + " && exec " + save_command(f / "key.conf") + "'"),
              0);
    EXPECT_EQ(read_file(f / "source.conf"), text_);  // written through the mount
    EXPECT_EQ(read_file(f / "key.conf"), "under the mount\n");
    EXPECT_EQ(snapshot(f).size(), 2u);  // no temporary left

    write_file(f / "key.conf", kOld);
    const ino_t inode = status_of(f / "key.conf").st_ino;
    EXPECT_EQ(
        run("unshare -m sh -c 'umount -l /proc && exec " + save_command(f / "key.conf") + "'"), 0);
    EXPECT_EQ(status_of(f / "key.conf").st_ino, inode);
    EXPECT_EQ(read_file(f / "key.conf"), text_);
    EXPECT_EQ(snapshot(f).size(), 2u);
    // A new file needs no name of its own to be made whole before it appears.
    EXPECT_EQ(
        run("unshare -m sh -c 'umount -l /proc && exec " + save_command(f / "new.conf") + "'"), 0);
    EXPECT_EQ(read_file(f / "new.conf"), text_);
    EXPECT_EQ(snapshot(f).size(), 3u);
}

// /dev/stdout and /dev/fd/N name another program's open file: it is written
// through, emptied first, never replaced, whatever it is.
TEST_F(SavePosix, ProcFdLinksAreWrittenThrough) {
    const fs::path f = folder("fd");
    const fs::path out = f / "out.txt";
    const struct {
        const char *name;
        std::string command;
    } cases[] = {
        {"/dev/stdout as a pipe", save_command("/dev/stdout") + " | cat > " + quoted(out)},
        {"/dev/stdout as the shell's file", save_command("/dev/stdout") + " > " + quoted(out)},
        {"/dev/fd/3 as the shell's file", save_command("/dev/fd/3") + " 3> " + quoted(out)},
        {"/proc/self/fd/3 opened for appending",
         save_command("/proc/self/fd/3") + " 3>> " + quoted(out)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(out, kOld + kOld);
        const ino_t inode = status_of(out).st_ino;
        EXPECT_EQ(run(c.command), 0);
        EXPECT_EQ(read_file(out), text_);
        EXPECT_EQ(status_of(out).st_ino, inode);
        EXPECT_EQ(snapshot(f).size(), 1u);
    }
}

// The in-place rewrite (a hard-linked file) killed at each system call:
// the file loads as the old text or as the new one, never as anything else.
// A failed write is undone, and an undo that fails says so.
TEST_F(SavePosix, InPlaceRewriteKilledAtEachStepLoadsOldOrNew) {
    if (run("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "skipped: strace is not installed";
    const std::string padded = text_ + std::string(kOld.size() - text_.size(), '\n');
    ASSERT_GT(kOld.size(), text_.size());
    const struct {
        const char *name;
        const char *inject;
        int status;  // of the helper; -1: killed
        std::string contents;
        const char *printed;
    } cases[] = {
        {"killed at the write", "-e inject=pwrite64:signal=KILL", -1, kOld, ""},
        {"killed at the sync of the padded text", "-e inject=fsync:signal=KILL", -1, padded, ""},
        {"killed before the cut to length", "-e inject=ftruncate:signal=KILL", -1, padded, ""},
        {"the write fails", "-e inject=pwrite64:error=ENOSPC", 1, kOld, ""},
        {"the cut fails and the old text goes back", "-e inject=ftruncate:error=EIO", 1, kOld, ""},
        {"the cut fails and so does the undo",
         "-e inject=ftruncate:error=EIO -e inject=pwrite64:error=EIO:when=2", 1, padded,
         "Kelmor: @ may hold part of a failed save: the old text could not be put back\n"},
    };
    const fs::path f = folder("inplace");
    const fs::path path = f / "key.conf";
    const fs::path printed = dir_.path() / "printed";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(f / "other.conf");
        write_file(path, kOld);
        fs::create_hard_link(path, f / "other.conf");
        const int status = run(kStrace + std::string(c.inject) + " " + save_command(path) + " > " +
                               quoted(printed));
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        } else {
            EXPECT_NE(status, 0);
        }
        EXPECT_EQ(read_file(path), c.contents);
        std::string message = c.printed;
        if (const size_t at = message.find('@'); at != std::string::npos)
            message.replace(at, 1, path.string());
        EXPECT_EQ(read_file(printed), message);
        EXPECT_EQ(snapshot(f).size(), 2u);
        // What is there loads as one of the two texts.
        ASSERT_EQ(kel_init(), 0);
        EXPECT_EQ(kel_load_config_default_names(path.c_str()), 0);
        EXPECT_EQ(changes(), c.contents == kOld ? "b1=KELK_x" : "b0=KELK_q");
    }
}

// A save killed between making its temporary file and renaming it leaves
// the old file and one stray, never readable by anyone the old file did not
// admit; a later save in the folder removes it once it is a minute old, and
// nothing else of that name pattern.
TEST_F(SavePosix, StraysOfKilledSavesArePrivateAndRemovedLater) {
    if (run("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "skipped: strace is not installed";
    const uid_t them = nobody_->pw_uid;
    const gid_t their_group = nogroup_->gr_gid;
    const struct {
        const char *name;
        bool named;
        const char *syscall;
        uid_t owner;
        mode_t mode;
        bool full;  // the stray holds the whole new text
    } cases[] = {
        {"named, killed before taking the owner", true, "fchown", 0, 0600, false},
        {"named, killed while writing", true, "pwrite64", them, 0640, false},
        {"named, killed before the rename", true, "renameat", them, 0640, true},
        {"unnamed, killed before the rename", false, "renameat", them, 0640, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder("strays" + std::to_string(n++));
        const fs::path path = f / "key.conf";
        write_file(path, kOld);
        ASSERT_EQ(chown(path.c_str(), them, their_group), 0);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        EXPECT_NE(run(kStrace + "-e inject=" + std::string(c.syscall) + ":signal=KILL " +
                      save_command(path, c.named)),
                  0);
        EXPECT_EQ(read_file(path), kOld);
        std::vector<fs::path> strays;
        for (const auto &entry : fs::directory_iterator(f))
            if (entry.path().filename() != "key.conf") strays.push_back(entry.path());
        ASSERT_EQ(strays.size(), 1u);
        const fs::path stray = strays[0];
        EXPECT_TRUE(kel_is_temporary_name(stray.filename().c_str())) << stray;
        const struct stat st = status_of(stray);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(read_file(stray), c.full ? text_ : std::string());

        // Young: maybe a save still running, so kept.  Old: removed.  A stray
        // is removed by the user who made it: here root's are.
        ASSERT_EQ(chown(stray.c_str(), 0, 0), 0);
        EXPECT_EQ(run(save_command(path)), 0);
        EXPECT_TRUE(fs::exists(stray));
        age(stray, 120);
        EXPECT_EQ(run(save_command(path)), 0);
        EXPECT_FALSE(fs::exists(stray));
        EXPECT_EQ(read_file(path), text_);
    }

    // Old files of the name pattern that are not a stray of this user, and
    // names just outside the pattern, stay.
    const fs::path f = folder("others");
    write_file(f / ".kelAbc123", "another user's\n");
    ASSERT_EQ(chown((f / ".kelAbc123").c_str(), them, their_group), 0);
    fs::create_directory(f / ".kelDir456");
    fs::create_symlink("nowhere", f / ".kelLnk789");
    write_file(f / ".kelAbc1234", "longer\n");
    write_file(f / ".kelAb-123", "other letters\n");
    write_file(f / "kelAbc123", "no dot\n");
    for (const char *name :
         {".kelAbc123", ".kelDir456", ".kelLnk789", ".kelAbc1234", ".kelAb-123", "kelAbc123"})
        age(f / name, 120);
    const auto before = snapshot(f);
    EXPECT_EQ(run(save_command(f / "key.conf")), 0);
    auto expected = before;
    expected["key.conf"] = text_;
    EXPECT_EQ(snapshot(f), expected);
}

// Saves by the user nobody, whom permissions stop: the kernel's open
// decides with the effective ids, a file whose owner or attributes the user
// cannot give is rewritten in place.
TEST_F(SavePosix, OrdinaryUserIsJudgedByEffectiveIdsAndKeepsWhatItCannotGive) {
    if (run("command -v setpriv >/dev/null && command -v setfacl >/dev/null && command -v setfattr >/dev/null") !=
        0)
        GTEST_SKIP() << "skipped: setpriv, setfacl or setfattr is not installed";
    const group *games = getgrnam("games");
    if (games == nullptr) GTEST_SKIP() << "skipped: no group games";
    const std::string as_nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    const std::string as_setgid_game =
        "setpriv --reuid=nobody --rgid=nogroup --egid=games --clear-groups ";
    const struct {
        const char *name;
        const std::string *as;
        bool folder_theirs;
        const char *setup;  // on the file $F, made by root
        int status;
        bool same_inode;
    } cases[] = {
        {"a set-group-id program writes a file its effective group may write", &as_setgid_game,
         true, "chgrp games $F && chmod 0664 $F", 0, true},
        {"the same program without the group is refused", &as_nobody, true,
         "chgrp games $F && chmod 0664 $F", 1, true},
        {"an ACL that admits the user to root's file: written in place, ACL kept", &as_nobody, true,
         "chmod 0600 $F && setfacl -m u:nobody:rw $F", 0, true},
        {"an ACL that shuts the user out of a file of the user's group is refused", &as_nobody,
         true, "chgrp nogroup $F && chmod 0664 $F && setfacl -m u:nobody:r $F", 1, true},
        {"the user's own file with an attribute only root may set: written in place", &as_nobody,
         true, "chown nobody:nogroup $F && chmod 0644 $F && setfattr -n security.kelmor -v kept $F",
         0, true},
        {"the user's own file with a user attribute is replaced", &as_nobody, true,
         "chown nobody:nogroup $F && chmod 0644 $F && setfattr -n user.kelmor -v kept $F", 0,
         false},
        {"the user's own file in root's folder is written in place", &as_nobody, false,
         "chown nobody:nogroup $F && chmod 0644 $F", 0, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder("user" + std::to_string(n++), c.folder_theirs);
        const fs::path path = f / "key.conf";
        write_file(path, kOld);
        if (run("F=" + quoted(path) + "; " + c.setup) != 0) {
            ADD_FAILURE() << "set-up failed";
            continue;
        }
        const std::string before = attributes_of(path);
        const struct stat old = status_of(path);

        EXPECT_EQ(run(*c.as + save_command(path)), c.status);

        const struct stat now = status_of(path);
        EXPECT_EQ(now.st_ino == old.st_ino, c.same_inode);
        EXPECT_EQ(now.st_mode, old.st_mode);
        EXPECT_EQ(now.st_uid, old.st_uid);
        EXPECT_EQ(now.st_gid, old.st_gid);
        EXPECT_EQ(attributes_of(path), before);
        EXPECT_EQ(read_file(path), c.status == 0 ? text_ : kOld);
        EXPECT_EQ(snapshot(f).size(), 1u);
    }
}

// The kernel follows the links, so its guard against links planted in a
// shared sticky folder holds for a save as for a plain open.
TEST_F(SavePosix, LinkPlantedInStickyFolderIsNotFollowed) {
    if (read_file("/proc/sys/fs/protected_symlinks").rfind('1', 0) != 0)
        GTEST_SKIP() << "skipped: fs.protected_symlinks is 0 on this host";
    const fs::path f = folder("sticky");
    ASSERT_EQ(chmod(f.c_str(), 01777), 0);
    const fs::path victim = folder("victim") / "key.conf";
    write_file(victim, kOld);
    fs::create_symlink(victim, f / "key.conf");
    ASSERT_EQ(lchown((f / "key.conf").c_str(), nobody_->pw_uid, nogroup_->gr_gid), 0);
    EXPECT_EQ(run(save_command(f / "key.conf")), 1);
    EXPECT_EQ(read_file(victim), kOld);
}

}  // namespace
