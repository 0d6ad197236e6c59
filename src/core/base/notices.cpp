/*
 * Gives the texts of the program's notices: one title shared by every notice, the body for each
 * Notice, the explanation shown while no record file keeps records, and the short line about
 * records waiting on this device. The bodies speak to pupils in simple words and add a line for
 * the teacher where a setting or folder must be checked.
 */
#include "core/base/notices.h"

#include "core/base/pupilname.h"

namespace nibnib {

// The notice is ignored, so every notice gets the same title.
QString noticeTitle(Notice)
{
    return QStringLiteral("にぶにぶ");
}

QString recordsNotKeptText(RecordsNotKept why)
{
    // NoFile breaks out to the text after the switch, which also answers any value outside the
    // enum. Unreadable and TooLarge ask the teacher to check the ini file before confirming the
    // options dialog; NoFile asks only for the options dialog.
    switch (why) {
    case RecordsNotKept::NoFile:
        break;
    case RecordsNotKept::Unreadable:
        return QStringLiteral(
            "きろくのファイルが読めないので、きろくは保存されません。\n"
            "先生へ：Nibnib.ini をたしかめてから、「ﾂｰﾙ」→「ｵﾌﾟｼｮﾝ」で「OK」をおしてください。");
    case RecordsNotKept::TooLarge:
        return QStringLiteral(
            "きろくのファイルが大きすぎて読めないので、きろくは保存されません。\n"
            "先生へ：Nibnib.ini の中身をたしかめてから、「ﾂｰﾙ」→「ｵﾌﾟｼｮﾝ」で「OK」をおしてください。");
    }
    return QStringLiteral("このフォルダーにはきろくのファイルがないので、きろくは保存されません。\n"
                          "先生へ：「ﾂｰﾙ」→「ｵﾌﾟｼｮﾝ」で「OK」をおしてください。");
}

QString keptOnThisDeviceText()
{
    return QStringLiteral("きろくは この たんまつに あります。つながったら おくります。");
}

QString noticeText(Notice notice)
{
    switch (notice) {
    case Notice::RecordsUnreadable:
        return QStringLiteral("きろくのファイルを読むことができませんでした。\n"
                              "きろくをこわさないように、いまは保存しません。\n"
                              "先生にファイルの場所をたしかめてもらってください。");
    case Notice::RecordNotSaved:
        return QStringLiteral("きろくを保存できませんでした。\n"
                              "いままでのきろくはそのまま残っています。\n"
                              "先生にファイルの場所をたしかめてもらってください。");
    case Notice::RecordBusy:
        return QStringLiteral("ほかのコンピューターがきろくを保存しています。\n"
                              "すこしまってから、もういちどためしてください。");
    case Notice::ClassFull:
        return QStringLiteral("名前をこれ以上ふやすことができません（100人まで）。\n"
                              "先生に相談してください。");
    case Notice::NameNotStorable:
        return QStringLiteral("この名前には使えない文字がふくまれています。\n"
                              "「;」や改行、きろくに残せない文字をはずして、もう一度入れてください。");
    // %1 is filled with MaxNameLength, so the text states the same limit the record file keeps.
    case Notice::NameTooLong:
        return QStringLiteral("名前が長すぎます（%1文字まで）。\n"
                              "みじかくして、もう一度入れてください。")
            .arg(MaxNameLength);
    case Notice::FolderNotUsable:
        return QStringLiteral("このフォルダーは使えません。\n別のフォルダーをえらんでください。");
    case Notice::RecordsTooLarge:
        return QStringLiteral("きろくのファイルが大きすぎて、読むことができませんでした。\n"
                              "きろくをこわさないように、いまは保存しません。\n"
                              "先生にファイルの中身をたしかめてもらってください。");
    case Notice::RecordsWereUtf8:
        return QStringLiteral("先生へ：きろくのファイルが、別のソフトの形で保存されていました。\n"
                              "中身はそのまま読めました。\n"
                              "つぎに保存するときに、にぶにぶの形にもどします。");
    case Notice::AnswersNotWritten:
        return QStringLiteral("答えのきろくを保存できませんでした。\n"
                              "さいごのほうの答えは、答えのきろくに残りません。\n"
                              "先生にフォルダーをたしかめてもらってください。");
    case Notice::FolderUnreachable:
        return QStringLiteral("きろくのフォルダーにつながりませんでした。\n"
                              "いままでのきろくはそのまま残っています。\n"
                              "ネットワークをたしかめて、すこしまってから、もういちどためしてください。");
    case Notice::AnswersKeptOnDevice:
        return QStringLiteral("答えのきろくを、まだフォルダーに保存できていません。\n"
                              "この たんまつに のこしておき、つぎに このフォルダーを使うときに保存します。");
    // Refuses saving outright, because concurrent saves without a server lock could lose records.
    case Notice::FolderCannotLock:
        return QStringLiteral("先生へ：きろくのフォルダーのサーバーが、ファイルのロック（WebDAV の LOCK）を"
                              "受けつけていません。\n"
                              "みんなで同時に保存するときろくが消えるおそれがあるので、保存していません。\n"
                              "サーバーの設定で、このフォルダーのロックを使えるようにしてください。");
    }
    // Reached only for a value outside the enum, which gets an empty text.
    return {};
}

} // namespace nibnib
