/*
 * Tests the two UI implementations and the derivation of the computer name. RecordingUi returns
 * scripted answers in order and then 1, and it records every message box along with the history of
 * the pointer. ConsoleUi writes boxes to standard error and answers 1. computer_name_of cuts at
 * the first dot and at 29 bytes, without splitting a multibyte character.
 */
#include "runtime/ui.h"

#include <gtest/gtest.h>

#include "runtime/computer_name.h"

namespace {

TEST(RecordingUi, AnswersAsScriptedThenOneAndKeepsEveryCall) {
  rt::RecordingUi ui;
  ui.answers = {2, 3};
  EXPECT_EQ(ui.MessageBox("確認", "印刷処理を実行します。\nよろしいですか？", rt::icon::Question, rt::button::YesNo), 2);
  EXPECT_EQ(ui.MessageBox("", "", rt::icon::Exclamation), 3);
  EXPECT_EQ(ui.MessageBox("", ""), 1);
  ASSERT_EQ(ui.boxes.size(), 3u);
  // The recorded call holds the icon and buttons as numbers: Question as 3, YesNo as 4, and
  // Exclamation as 2 below. Arguments that weren't given are recorded as nullopt.
  EXPECT_EQ(ui.boxes[0], (rt::MessageBoxCall{"確認", "印刷処理を実行します。\nよろしいですか？", 3, 4}));
  EXPECT_EQ(ui.boxes[1], (rt::MessageBoxCall{"", "", 2, std::nullopt}));
  EXPECT_EQ(ui.boxes[2], (rt::MessageBoxCall{"", "", std::nullopt, std::nullopt}));
}

TEST(RecordingUi, SetPointerReturnsThePreviousPointer) {
  rt::RecordingUi ui;
  // The pointer starts as Arrow, and each set returns the one before it.
  EXPECT_EQ(ui.SetPointer(rt::Pointer::HourGlass), rt::Pointer::Arrow);
  EXPECT_EQ(ui.SetPointer(rt::Pointer::Arrow), rt::Pointer::HourGlass);
  EXPECT_EQ(ui.pointer_history, (std::vector<rt::Pointer>{rt::Pointer::HourGlass, rt::Pointer::Arrow}));
}

TEST(ConsoleUi, WritesTheBoxToStandardErrorAndAnswersOne) {
  rt::ConsoleUi ui;
  testing::internal::CaptureStderr();
  int answer = ui.MessageBox("DBｺﾈｸﾄｴﾗｰ", "no such table", rt::icon::StopSign, rt::button::OKCancel);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, 1);
  EXPECT_NE(err.find("DBｺﾈｸﾄｴﾗｰ"), std::string::npos);
  EXPECT_NE(err.find("no such table"), std::string::npos);
  EXPECT_EQ(ui.SetPointer(rt::Pointer::HourGlass), rt::Pointer::Arrow);
  EXPECT_EQ(ui.SetPointer(rt::Pointer::Arrow), rt::Pointer::HourGlass);
}

TEST(ComputerName, CutAtTheFirstDotAndAt29Bytes) {
  EXPECT_EQ(rt::computer_name_of("pos-01.shop.example"), "pos-01");
  EXPECT_EQ(rt::computer_name_of("POS-01"), "POS-01");
  EXPECT_EQ(rt::computer_name_of(std::string(40, 'a')), std::string(29, 'a'));
  // "é" takes two bytes in UTF-8, which makes 30 bytes in all. A cut at byte 29 would split it, so
  // the whole character is dropped and 28 bytes remain.
  EXPECT_EQ(rt::computer_name_of(std::string(28, 'a') + "é"), std::string(28, 'a'));
  EXPECT_EQ(rt::computer_name_of(""), "");
  // The real host name must meet the same limits.
  EXPECT_LE(rt::computer_name().size(), 29u);
  EXPECT_EQ(rt::computer_name().find('.'), std::string::npos);
}

}  // namespace
