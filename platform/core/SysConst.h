// The conversion messages of text typed where a number, date, time or
// truth value belongs, or that a masked box does not take, in the
// program's language: a person reads them in the error box when a box's
// text does not convert (a data-bound box, a number box, a dialog's
// field). The text stands quoted as typed; the field's name is left out,
// since the box being typed in names it and a column's name is the
// schema's, never a person's word.
#pragma once

inline constexpr const char* SInvalidInteger = "'%s' 不是有效的整数值";
inline constexpr const char* SInvalidFloat = "'%s' 不是有效的浮点数";
inline constexpr const char* SInvalidBoolean = "'%s' 不是有效的逻辑值";
inline constexpr const char* SInvalidDate = "'%s' 不是有效的日期";
inline constexpr const char* SInvalidTime = "'%s' 不是有效的时间";
inline constexpr const char* SInvalidDateTime = "'%s' 不是有效的日期和时间";
inline constexpr const char* SFieldRangeError = "%g 不是有效的值,允许的范围是 %g 到 %g";
// A masked box left with a required position empty.
inline constexpr const char* SMaskEditErr = "输入的值无效,按 Esc 键可放弃修改";
