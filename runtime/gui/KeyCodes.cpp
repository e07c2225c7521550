#include "runtime/gui/KeyCodes.h"

#include "runtime/gui/GuiConstants.h"

namespace quelt_gui {

namespace {

constexpr std::uint32_t kVkNumpad0 = 0x60;
constexpr std::uint32_t kVkNumpad9 = 0x69;
constexpr std::uint32_t kVkSubtract = 0x6D;
constexpr std::uint32_t kVkDecimal = 0x6E;
constexpr std::uint32_t kVkDivide = 0x6F;
constexpr std::uint32_t kVkOemMinus = 0xBD;
constexpr std::uint32_t kVkOemPeriod = 0xBE;
constexpr std::uint32_t kVkOem2 = 0xBF;

struct NamedKey {
    std::uint32_t key;
    const char16_t* name;
};

constexpr NamedKey kNamedKeys[] = {
    {0x08, u"Backspace"}, {0x09, u"Tab"},     {0x0D, u"Enter"},       {0x10, u"Shift"},
    {0x11, u"Ctrl"},      {0x12, u"Alt"},     {0x13, u"Pause"},       {0x14, u"CapsLock"},
    {0x1B, u"Esc"},       {0x20, u"Space"},   {0x21, u"PageUp"},      {0x22, u"PageDown"},
    {0x23, u"End"},       {0x24, u"Home"},    {0x25, u"Left"},        {0x26, u"Up"},
    {0x27, u"Right"},     {0x28, u"Down"},    {0x2C, u"PrintScreen"}, {0x2D, u"Insert"},
    {0x2E, u"Delete"},    {0x5B, u"LeftWin"}, {0x5C, u"RightWin"},    {0x5D, u"Apps"},
    {0x6A, u"Num*"},      {0x6B, u"Num+"},    {0x90, u"NumLock"},     {0x91, u"ScrollLock"},
    {0xBA, u";"},         {0xBB, u"="},       {0xBC, u","},           {0xBD, u"-"},
    {0xBE, u"."},         {0xBF, u"/"},       {0xC0, u"`"},           {0xDB, u"["},
    {0xDC, u"\\"},        {0xDD, u"]"},       {0xDE, u"'"},
};

constexpr const char16_t* kDigits[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
constexpr const char16_t* kLetters[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I",
                                        u"J", u"K", u"L", u"M", u"N", u"O", u"P", u"Q", u"R",
                                        u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z"};
constexpr const char16_t* kFunctionKeys[] = {u"F1",  u"F2",  u"F3",  u"F4",  u"F5",  u"F6",  u"F7",  u"F8",
                                             u"F9",  u"F10", u"F11", u"F12", u"F13", u"F14", u"F15", u"F16",
                                             u"F17", u"F18", u"F19", u"F20", u"F21", u"F22", u"F23", u"F24"};

} // namespace

const char16_t* keyName(std::uint32_t key) {
    if (key >= '0' && key <= '9')
        return kDigits[key - '0'];
    if (key >= 'A' && key <= 'Z')
        return kLetters[key - 'A'];
    if (key >= 0x70 && key <= 0x87)
        return kFunctionKeys[key - 0x70];
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key)
            return k.name;
    return nullptr;
}

std::int32_t normaliseKeyCode(std::uint32_t key, bool ctrlDown) {
    std::uint32_t code = key;
    if (key >= kVkNumpad0 && key <= kVkNumpad9)
        code = '0' + (key - kVkNumpad0);
    else if (key == kVkSubtract)
        code = kVkOemMinus;
    else if (key == kVkDecimal)
        code = kVkOemPeriod;
    else if (key == kVkDivide)
        code = kVkOem2;
    if (!keyName(code))
        return 0;
    return static_cast<std::int32_t>(code) + (ctrlDown ? kModCtrl : 0);
}

} // namespace quelt_gui
