#pragma once

#include "finance/baixas/baixas.h"
#include "platform/db/Database.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace db { class Record; }

// Rules of the receivable and payable editors (no widgets): the extra groups a kind of payment
// shows, the checks and the save of the instalment with its boleto, the instalments of the same
// document and the attachments.
namespace cadconta {

using baixas::Lado;

// The class (TIPO2) of the company's kind of payment whose description is exactly `especie`.
QString tipo2_especie(db::Database& db, int empresa, const QString& especie);
enum class Adicionais { Nenhum, Cheque, Boleto };
Adicionais adicionais(const QString& tipo2);

// The bank accounts that issue boletos, by name.
std::vector<std::pair<int, QString>> contas_boleto(db::Database& db, int empresa);

// The three required fields, in order, the dates within what a stored date may be: the message,
// and the column to focus; empty when fine.
struct Falta
{
    QString mensagem, coluna;
    explicit operator bool() const { return !mensagem.isEmpty(); }
};
Falta confere(const db::Record& r, bool boleto);

// "Gravar": the instalment (EMPRESA, GRUPO given) and, for a boleto kind, its boleto row, in
// one unit of work. Returns the instalment's id.
int grava_conta(db::Database& db, Lado lado, db::Record& r, int empresa, bool boleto, const QDate& hoje);
// The receivable's boleto: a new one numbered on its account's sequence, or the daily interest
// of the one it has, for its current value.
void grava_boleto(db::Database& db, int idcontarec, const QDate& hoje);

// "Contas Vinculadas": the company's instalments with the same document number (an empty number
// lists those without one), by due date, with the open and the settled totals.
struct Vinculadas
{
    std::vector<QVariantMap> linhas;
    money::Centavos aberto, pago;
};
Vinculadas vinculadas(db::Database& db, Lado lado, const QString& ndoc, int empresa);

// Attachments.
struct Anexo
{
    int codigo = 0;
    QDate datacad;
    QString descricao, extensao;
};
std::vector<Anexo> anexos(db::Database& db, Lado lado, int idconta);
void exclui_anexo(db::Database& db, int codigo);
QString tipo_anexo(Lado lado);
// The extension a copy keeps: a dot and up to four letters or digits; empty for anything else,
// so no part of a chosen name ever reaches the copy's path.
QString extensao_segura(const QString& arquivo);
// The copy in the attachments folder, named from the ids alone.
QString caminho_anexo(const QString& pasta, int idconta, Lado lado, int codigo, const QString& extensao);
// Copies the chosen file over the attachment's copy, which is left readable and never executable.
bool copia_anexo(const QString& origem, const QString& destino);
// Whether a copy may be opened for viewing: it exists and is not of a kind that runs as a program.
bool pode_visualizar(const QString& caminho);

} // namespace cadconta
