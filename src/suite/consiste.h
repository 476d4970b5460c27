#pragma once
// The suite's checks and string helpers that the screens call by their
// classic names. Strings are the screens' texts; nothing here shows a dialog
// except ValidaFilial, which reports through MensErroAbort.
#include <QString>

class QWidget;

namespace est {

class ClientDataSet;

// True when s is empty or holds only blanks (raw edit texts are passed).
bool EmptyString(const QString &s);

// The code s in its stored form of length n: blanks trimmed, then zeros on the
// left up to n ("1" -> "0001"). An empty or blank s stays empty; a code longer
// than n is returned trimmed and unchanged, so a look-up of it fails instead of
// matching another code.
QString Ajusta(const QString &s, int n);

// s repeated n times ("" when n <= 0).
QString Replicate(const QString &s, int n);
// Copies without the leading and trailing (AllTrim) or only the trailing
// (RTrim) blanks and control characters.
QString AllTrim(const QString &s);
QString RTrim(const QString &s);
// s right-aligned in n characters, padded on the left with fill; a longer s is
// returned unchanged.
QString PadL(const QString &s, int n, QChar fill = QLatin1Char(' '));

// x rounded half away from zero to n decimals (0 <= n <= 15), judged on the
// decimal digits x is written with, so RoundDec(1.005, 2) == 1.01.
double RoundDec(double x, int n);

// Registration numbers (CNPJ of a company, CPF of a person).
// Kinds: "J" legal person (CNPJ, 14 digits), "F" natural person (CPF, 11
// digits), "I" undetermined.
//
// Brings a typed number to its stored form in place: when it holds only digits
// and the usual punctuation (". / -" and blanks), the punctuation goes; other
// texts are only trimmed. Returns the kind by the number of digits: 14 "J",
// 11 "F", anything else "I". The check digits are not judged here.
QString Ajusta_Inscricao(QString &s);
// Check-digit validation of the bare digits (punctuation already removed);
// numbers of one repeated digit are refused.
bool ValidaCNPJ(const QString &digits);
bool ValidaCPF(const QString &digits);
// Edit mask of a registration number of a kind (case ignored): "J"
// "99.999.999/9999-99;0;_", "F" "999.999.999-99;0;_"; "I" or any other kind
// has no mask, so any text, punctuation included, can be typed.
QString PictPess(const QString &kind);

// Enables or disables the direct children of control; the control itself
// keeps its state. A disabled child disables its whole subtree in Qt, and
// re-enabling brings back each descendant's own state.
void SetChildEnabled(QWidget *control, bool on);

// Turns the current record's blank string fields into nulls. Only while the
// dataset is in edit or insert state (a browsing record cannot change);
// calculated and read-only fields are left alone.
void Seta_Campo_Null(ClientDataSet &dataset);

// True when the user may work in the branch: it exists in FILIAL (looked up on
// the host's database connection) and, when the host fixes the branch
// (ModuFili()), it is the host's branch FiliProc(). When not: with showMessage
// the reason goes to MensErroAbort(text); without it, false.
// A failing look-up throws Error with the driver's message.
bool ValidaFilial(const QString &code, bool showMessage);

} // namespace est
