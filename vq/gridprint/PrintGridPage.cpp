#include "PrintGridPage.h"

#include <algorithm>
#include <cctype>

#include "SysUtils.h"

namespace vq::gridprint {

void PaperSizeMm(TQRPaperSize size, double& width, double& length) {
    static const double kSizes[][2] = {
        {210, 297},        {215.9, 279.4}, {215.9, 279.4}, {279.4, 431.8}, {431.8, 279.4}, {215.9, 355.6},
        {139.7, 215.9},    {190.5, 254},   {297, 420},     {210, 297},     {210, 297},     {148, 210},
        {250, 354},        {182, 257},     {215.9, 330.2}, {215, 275},     {254, 355.6},   {279.4, 431.8},
        {215.9, 279},      {98.43, 225.4}, {104.8, 241.3}, {114.3, 263.5}, {101.6, 279.4}, {127, 292.1},
        {100, 100},        {100, 100},     {100, 100},     {0, 0}};
    const int i = std::clamp(int(size), 0, int(qrpCustom));
    width = kSizes[i][0];
    length = kSizes[i][1];
}

void TPGPage::SetPaperSize(TQRPaperSize size) {
    PaperSize = size;
    if (size == qrpCustom) return;
    PaperSizeMm(size, Width, Length);
}

bool NeedsPageCount(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        std::string u = t;
        for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (std::size_t p = u.find("PAGECOUNT"); p != std::string::npos; p = u.find("PAGECOUNT", p + 1))
            if (p < 4 || u.compare(p - 4, 4, "SPAN") != 0) return true;
    }
    return false;
}

std::optional<TLayoutColumn> ResolveLayoutLine(const std::string& line, const std::vector<std::string>& fieldNames) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) return std::nullopt;
    TLayoutColumn c;
    c.FieldName = Trim(line.substr(0, comma));
    if (std::find(fieldNames.begin(), fieldNames.end(), c.FieldName) == fieldNames.end()) return std::nullopt;
    c.Width = StrToIntDef(Trim(line.substr(comma + 1)), 0);
    if (c.Width < 1) return std::nullopt;
    return c;
}

}  // namespace vq::gridprint
