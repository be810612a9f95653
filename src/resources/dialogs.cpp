/*
 * Keeps the texts and buttons of the modal dialogs in one constant table and hands out pointers to
 * its entries by id.
 */
#include "resources/dialogs.h"

#include <array>

namespace {

using platform::TDialog;

const std::array kDialogs = {
    TDialog{kDialogAbout,
            "About this application",
            {"orv 1.7",
             "using: libogg 1.1.3 / libvorbis 1.2.0 / zlib 1.2.3 / IJG jpeg-8b\n\n"
             "This software is based in part on the work of the Independent JPEG Group."},
            {{kButtonOk, "OK"}}},
    TDialog{kDialogExit,
            "Exit",
            {"プログラムを終了します。\nよろしいですか？"},
            {{kButtonOk, "はい"}, {kButtonCancel, "いいえ"}}},
    TDialog{kDialogFileError,
            "ファイルエラー",
            {"ファイルが見つかりません。\nインストールが成功していないか CD-ROM "
             "が挿入されていない可能性があります。",
             ""},
            {{kButtonOk, "OK"}, {kButtonForceQuit, "強制的に終了"}}},
    TDialog{
        kDialogInsertMedium, "ディスクの挿入", {""}, {{kButtonOk, "OK"}, {kButtonForceQuit, "強制的に終了"}}},
    TDialog{kDialogRestart,
            "Restart",
            {"最初に戻ります。\nよろしいですか？"},
            {{kButtonOk, "はい"}, {kButtonCancel, "いいえ"}}},
    TDialog{kDialogFullScreenFailed,
            "フルスクリーン化失敗",
            {"要求する画面サイズに対応していません"},
            {{kButtonOk, "OK"}}},
    TDialog{kDialogWriteError,
            "書き込みエラー",
            {"ファイルを書き込めませんでした。\n前のファイルはそのまま残っています。", ""},
            {{kButtonOk, "OK"}}},
};

}  // namespace

const platform::TDialog* FindDialog(int32_t id) {
  // The loop variable must be a reference: its address is returned, and a copy would be gone after
  // the return. The pointer leads into the table, which lives until the program ends, so callers
  // do not free it.
  for (const TDialog& dialog : kDialogs) {
    if (dialog.id == id) return &dialog;
  }
  // The ids have gaps (103, then 105), so they are searched for and cannot serve as an index.
  return nullptr;
}
