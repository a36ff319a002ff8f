// The two demonstration boxes of the data views, "jdatatest" and "fcb"
// (namespace "box"): clients of a model that any patcher can make by class
// name, each showing its table in every patcher view that shows it.
#pragma once

// Registers "jdatatest", then "fcb"; the patcher model runs it in its order
// of classes (class_setup::jdatatest).
void jdatatest_initclass();
void fcb_initclass();

namespace tyx::dataview {
// The shared state of both classes, as the process began.
void jdatatest_putback();
void fcb_putback();
} // namespace tyx::dataview
