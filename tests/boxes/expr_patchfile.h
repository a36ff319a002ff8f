// A patcher file loaded through the loader, as the application loads one,
// for the black-box tests and the benchmark of the expression boxes: the
// objects its boxes hold, found by box id, and its cords.
#pragma once

#include <string>

#include "files/loading/loader_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace tyxtest {

class PatchFile {
public:
    explicit PatchFile(const std::string &path)
    {
        char name[TYX_PATH_CHARS] = "";
        int16_t folder = 0;
        if (path_frompathname(path.c_str(), &folder, name) == 0)
            patcher_ = static_cast<t_jpatcher *>(lowload(name, folder, 0, nullptr, 0));
        if (patcher_ && !jpatcher_is_patcher(patcher_)) {
            object_free(patcher_);
            patcher_ = nullptr;
        }
        if (patcher_ && patcher_->lines)
            cords = static_cast<int>(linklist_getsize(patcher_->lines));
    }
    ~PatchFile()
    {
        if (patcher_)
            object_free(patcher_);
    }
    PatchFile(const PatchFile &) = delete;
    PatchFile &operator=(const PatchFile &) = delete;

    bool ok() const { return patcher_ != nullptr; }
    // The object the box with that id holds, or null (a placeholder too).
    void *box(const char *id) const
    {
        t_jbox *b = patcher_ ? jpatcher_getboxfromid(patcher_, gensym(id)) : nullptr;
        return b && !b->b_bogus ? b->b_object : nullptr;
    }
    size_t boxcount() const
    {
        return patcher_ ? static_cast<size_t>(jpatcher_getcount(patcher_)) : 0;
    }
    int cords = 0;

private:
    t_jpatcher *patcher_ = nullptr;
};

} // namespace tyxtest
