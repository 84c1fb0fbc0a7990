#!/usr/bin/env python3
"""The page's KeyboardEvent.code table gives every key the SDL backend knows the same game scan code."""
import re
import sys

src = sys.argv[1]
page = open(f"{src}/src/platform/web/page.js").read()
sdl = open(f"{src}/src/platform/sdl/scancodes.cpp").read()
web = {k: int(v) for k, v in re.findall(r"\b(\w+): (\d+)", page[page.index("var CODES"):page.index("};")])}
pairs = [(k, int(v)) for k, v in re.findall(r"\{SDL_SCANCODE_(\w+), (\d+)\}", sdl)]

NAMED = {
    "ESCAPE": "Escape", "MINUS": "Minus", "EQUALS": "Equal", "BACKSPACE": "Backspace", "TAB": "Tab",
    "LEFTBRACKET": "BracketLeft", "RIGHTBRACKET": "BracketRight", "RETURN": "Enter",
    "LCTRL": "ControlLeft", "RCTRL": "ControlRight", "SEMICOLON": "Semicolon", "APOSTROPHE": "Quote",
    "GRAVE": "Backquote", "LSHIFT": "ShiftLeft", "RSHIFT": "ShiftRight", "BACKSLASH": "Backslash",
    "COMMA": "Comma", "PERIOD": "Period", "SLASH": "Slash", "LALT": "AltLeft", "RALT": "AltRight",
    "SPACE": "Space", "CAPSLOCK": "CapsLock", "NUMLOCKCLEAR": "NumLock", "SCROLLLOCK": "ScrollLock",
    "KP_MULTIPLY": "NumpadMultiply", "KP_MINUS": "NumpadSubtract", "KP_PLUS": "NumpadAdd",
    "KP_PERIOD": "NumpadDecimal", "KP_EQUALS": "NumpadEqual", "KP_COMMA": "NumpadComma",
    "KP_ENTER": "NumpadEnter", "KP_DIVIDE": "NumpadDivide", "NONUSBACKSLASH": "IntlBackslash",
    "INTERNATIONAL1": "IntlRo", "INTERNATIONAL2": "KanaMode", "INTERNATIONAL3": "IntlYen",
    "INTERNATIONAL4": "Convert", "INTERNATIONAL5": "NonConvert", "PRINTSCREEN": "PrintScreen",
    "PAUSE": "Pause", "HOME": "Home", "UP": "ArrowUp", "PAGEUP": "PageUp", "LEFT": "ArrowLeft",
    "RIGHT": "ArrowRight", "END": "End", "DOWN": "ArrowDown", "PAGEDOWN": "PageDown",
    "INSERT": "Insert", "DELETE": "Delete", "LGUI": "MetaLeft", "RGUI": "MetaRight",
    "APPLICATION": "ContextMenu",
}
# SDL keys a browser reports under another key's code (AltGr as AltRight, the ISO hash key as Backslash).
NO_CODE = {"MODE", "NONUSHASH"}


def code_of(name):
    if name in NAMED:
        return NAMED[name]
    if re.fullmatch(r"[A-Z]", name):
        return "Key" + name
    if re.fullmatch(r"\d", name):
        return "Digit" + name
    if re.fullmatch(r"F\d+", name):
        return name
    if re.fullmatch(r"KP_\d", name):
        return "Numpad" + name[3:]
    return None


bad = []
for name, game in pairs:
    if name in NO_CODE:
        continue
    code = code_of(name)
    if code is None or code not in web:
        bad.append(f"SDL_SCANCODE_{name} ({game}) has no key in the page's table")
    elif web[code] != game:
        bad.append(f"{code} is {web[code]} on the page, SDL_SCANCODE_{name} is {game}")
covered = {code_of(n) for n, _ in pairs}
for code in web:
    if code not in covered and code not in ("OSLeft", "OSRight"):
        bad.append(f"{code} is on the page but not in the SDL table")
print("\n".join(bad) or f"{len(pairs)} SDL keys, all alike on the page")
sys.exit(1 if bad else 0)
