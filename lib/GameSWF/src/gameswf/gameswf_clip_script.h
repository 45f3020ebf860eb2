#pragma once
// The clip side of scripts: the numbered properties of GetProperty/SetProperty (_x, _y,
// _xscale, _yscale, _currentframe, _totalframes, _alpha, _visible, _width, _height,
// _rotation, _target, _framesloaded, _name) and the MovieClip methods.
#include "gameswf_value.h"
#include "tu_stringi.h"

namespace gameswf
{
class as_object;
class as_vm;
class character;

//! Reads a numbered property; false (undefined) for numbers without a property.
bool get_clip_property(character* ch, int index, as_value* out);
void set_clip_property(character* ch, int index, const as_value& val);
//! The number of a property name ("_x" → 0), or -1.
int get_clip_property_index(const tu_stringi& name);
//! Fills the MovieClip prototype of a root with the methods.
void init_movieclip_proto(as_vm* vm, as_object* proto);
} // namespace gameswf
