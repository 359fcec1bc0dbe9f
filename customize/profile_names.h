// Sections, keys and fixed values of the settings file and the style files,
// shared by the customizer and the stand-in server.
#pragma once

inline constexpr char kSecEnv[] = "環境";
inline constexpr char kKeyIdCode[] = "IDCode";
inline constexpr char kKeyVersion[] = "Version";

inline constexpr char kSecStyle[] = "スタイル";
inline constexpr char kKeyCurrentStyle[] = "現在のスタイル";

inline constexpr char kSecCustomize[] = "カスタマイズ";
inline constexpr char kKeyKeyTable[] = "キー";
inline constexpr char kKeyRomajiTable[] = "ローマ字";
inline constexpr char kKeyShiftRule[] = "ローマ字シフトキー自動英字入力";
inline constexpr char kShiftRuleOn[] = "する";
inline constexpr char kShiftRuleOff[] = "しない";
