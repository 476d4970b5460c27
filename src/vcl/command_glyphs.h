#pragma once
// The command bar's glyphs, drawn in code so that no picture file is needed,
// and the greyed form a disabled command shows.
#include <QIcon>
#include <QPixmap>

namespace est {

enum class CommandGlyph { Confirm, Cancel, Insert, Alter, Delete, Search, Verify, Sort, Help, Print, Close, Filter, Errors,
                          ImportXml };

// The glyph at 24 x 24 pixels, with its greyed disabled form.
QIcon commandGlyph(CommandGlyph glyph);

// A pixmap without colour and faded: what a disabled command shows, plainly
// unlike its enabled form.
QPixmap greyedPixmap(const QPixmap &pixmap);

// The icon with a greyed disabled form made from its normal one at `size`.
QIcon withGreyedDisabled(const QIcon &icon, const QSize &size);

} // namespace est
