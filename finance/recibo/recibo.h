#pragma once

#include "platform/money/Dinheiro.h"
#include "platform/report/Document.h"
#include "platform/textprint/TextJob.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

// Payment receipts (no widgets): the page model (two copies on an A4 sheet), the matrix model
// (80 x 66 text form) and the receipt-printer coupon, the store-credit instalment's coupon, and
// the four defaults kept in parametros.ini [recibo].
namespace recibo {

// "Janeiro" .. "Dezembro"; empty outside 1..12.
QString mes_extenso(int mes);

// Centring in `w` columns, for the coupons' headers, titles and rules: a shorter text gets half
// the missing width (rounded down) of `fill` before it and the rest after; a text of w or more
// stays whole (the receipt takes it on to the next line); w <= 0 gives an empty text.
QString centra(const QString& texto, int w, QChar fill = u' ');

// The receipt as the window holds it.
struct Recibo
{
    QString pagador;
    money::Centavos valor;
    QString extenso, extenso2;         // the amount in words, two lines
    QString referente, referente2;
    QString cidade, dia, mes, ano;     // date of issue as typed
    QString titulo, emitente;
    bool duasVias = false;
};

// The models, in the order of the window's choice.
enum class Modelo { JatoTinta = 0, Matricial = 1, Cupom = 2 };
QStringList modelos();

// parametros.ini [recibo]
struct Padroes
{
    QString cidade, titulo, emitente;
    int modelo = 0;
};
// An absent, empty, unknown or non-numeric `modelopadrao` is the page model.
Padroes le_padroes(const QString& arquivo);
void grava_padroes(const QString& arquivo, const Padroes& p);

// What the coupons read of the settings and the session.
struct Emissor
{
    QStringList cabecalho; // CAB1..CAB4
    int colunas = 0;       // V_MOD_CUPOMCOL
    QString login;
};

// The current company's CAB1..CAB4 and V_MOD_CUPOMCOL, and the logged-in user's login.
Emissor emissor();
// The picture LOGOREL names; null when the file does not exist.
QImage logo();

// The receipt-printer coupon, CR LF lines in Windows-1252.
QByteArray cupom(const Recibo& r, const Emissor& e, const QDateTime& agora);
// The store-credit instalment's coupon.
struct ParcelaRecibo
{
    QString nomecliente, parcela;
    money::Centavos pago;
    QDate vencto;
};
QByteArray cupom_crediario(const ParcelaRecibo& p, const Emissor& e, const QDateTime& agora);

// The matrix receipt: one or two copies on one 80 x 66 form.
textprint::Job matricial(const Recibo& r, const QStringList& cabecalho);

// The page receipt; `logo` may be null.
report::Document pagina(const Recibo& r, const QStringList& cabecalho, const QImage& logo);

// "R$ #,##0.00"
QString formata(money::Centavos v);

// Writes a coupon to the receipt printer's device or file; throws textprint::Error with our message
// when none is set or it cannot be written.
void imprime_cupom(const QString& porta, const QByteArray& bytes);

} // namespace recibo
