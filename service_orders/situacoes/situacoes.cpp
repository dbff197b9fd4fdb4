/*
 * Keeps a company's order statuses and translates their colours between stored text and QColor.
 * Orders refer to a status by its name, not its id, so the rules here protect names: no duplicates
 * on saving, no renaming while orders use the old name, and no deleting the last row of a name in
 * use. Refusals from saving and deleting are thrown as db::Error, with texts the form can also
 * show beforehand. One table of named colours serves both directions of the translation and the
 * list of choices.
 */
#include "service_orders/situacoes/situacoes.h"

#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

namespace situacoes {

// Fills colunas with the result's column names, in the order of the values in each row. The id and
// colours are fetched along with the name because the form reads them by column name.
std::vector<QVariantList> lista(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select idostipo, situacao, cor, corfundo from ostipo where empresa = :pempresa order by situacao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

int ordens_com_situacao(db::Database& db, int empresa, const QString& situacao)
{
    return db::scalar(db, QStringLiteral("select count(idordem) from ordemservico where empresa = :pempresa and situacao like ")
                              + db::searchParam(QStringLiteral("situacao")),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("situacao"), situacao}})
        .toInt();
}

// Worded once for two moments: the form shows it when the edit opens, and grava throws it when a
// rename is refused.
QString aviso_alteracao(const QString& situacao)
{
    return QStringLiteral("Existem OSs cadastradas com a situação ") + situacao
           + QStringLiteral(", você não poderá alterar a situação somente as cores.");
}

QString aviso_exclusao(const QString& situacao)
{
    return QStringLiteral("Existem OSs cadastradas com a situação ") + situacao + QStringLiteral(", você não poderá excluir.")
           + u'\r' + QStringLiteral("Para continuar, altere a situação das OSs.");
}

QString nome_repetido() { return QStringLiteral("Já existe uma situação com esse nome!"); }

namespace {

// The list joins an order to its status by name: a second row of one name would show each of its
// orders twice. Compared as that join compares (trailing blanks ignored), under the company's
// lock, so two terminals cannot both add it.
void confere_nome_unico(db::Database& db, const db::Record& r, int empresa)
{
    trava_numeracao(db, empresa);
    // The row's own id is left out so that it does not count as its own duplicate. A new row
    // passes -1, because comparing with a null id would match nothing and let a repeated name
    // through.
    const int outras = db::scalar(db, QStringLiteral("select count(*) from ostipo where empresa = :pempresa and situacao = :s"
                                                     " and idostipo <> :id"),
                                  {{QStringLiteral("pempresa"), empresa},
                                   {QStringLiteral("s"), r.value(QStringLiteral("SITUACAO")).toString()},
                                   {QStringLiteral("id"), r.isNew() ? QVariant(-1) : r.id()}})
                           .toInt();
    if (outras > 0)
        throw db::Error(nome_repetido());
}

} // namespace

void grava(db::Database& db, db::Record& r, int empresa)
{
    db::grava_da_empresa(db, r, empresa, [&](db::Record&) {
        // A change of colours alone skips both name checks, and with them the company's lock.
        if (r.isNew() || r.isChanged(QStringLiteral("SITUACAO")))
            confere_nome_unico(db, r, empresa);
        if (!r.isNew() && r.isChanged(QStringLiteral("SITUACAO"))) {
            // the name stored now, not the one on screen, is what the orders carry
            const QString antiga = db::scalar(db, QStringLiteral("select situacao from ostipo where idostipo = :id"),
                                              {{QStringLiteral("id"), r.id()}})
                                       .toString();
            // If "Aberta" is stored and has orders, saving "Fechada" is refused with a message
            // naming "Aberta". When the stored name already equals the new one, nothing is being
            // renamed and the orders need no count.
            if (antiga != r.value(QStringLiteral("SITUACAO")).toString() && ordens_com_situacao(db, empresa, antiga) > 0)
                throw db::Error(aviso_alteracao(antiga));
        }
    });
}

bool exclusao_recusada(db::Database& db, int empresa, const QString& situacao, const QVariant& id)
{
    // a second row of the name, saved before names were kept apart, may go: the orders keep the other
    const int outras = db::scalar(db, QStringLiteral("select count(*) from ostipo where empresa = :pempresa and situacao = :s"
                                                     " and idostipo <> :id"),
                                  {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("s"), situacao}, {QStringLiteral("id"), id}})
                           .toInt();
    // With two rows named "Pronta" and five orders, either row may go; the one left is then
    // refused until those orders change status.
    return outras == 0 && ordens_com_situacao(db, empresa, situacao) > 0;
}

void exclui(db::Database& db, db::Record& r, int empresa)
{
    const QString nome = r.value(QStringLiteral("SITUACAO")).toString();
    // Asked again here although the form asks before its question, since an order may take the
    // status while the user is answering.
    if (exclusao_recusada(db, empresa, nome, r.id()))
        throw db::Error(aviso_exclusao(nome));
    db::exclui_registro(db, r);
}

namespace {
struct Nome
{
    const char* nome;
    QRgb rgb;
};
// the standard colours, as the stored texts name them
const Nome kNomes[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x800000}, {"clGreen", 0x008000},  {"clOlive", 0x808000},
    {"clNavy", 0x000080},  {"clPurple", 0x800080}, {"clTeal", 0x008080},   {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},   {"clLime", 0x00FF00},   {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
};
} // namespace

QString texto_cor(const QColor& cor)
{
    // QColor::rgb() carries the alpha in its top byte, and the table has none, so without the mask
    // an opaque colour would match no name.
    const QRgb rgb = cor.rgb() & 0xFFFFFF;
    for (const Nome& n : kNomes)
        if (n.rgb == rgb)
            return QString::fromLatin1(n.nome);
    // Blue comes first and red last, two digits each: red 0x12, green 0x34 and blue 0xAB give
    // "$00AB3412".
    return QStringLiteral("$00%1%2%3")
        .arg(cor.blue(), 2, 16, QChar(u'0'))
        .arg(cor.green(), 2, 16, QChar(u'0'))
        .arg(cor.red(), 2, 16, QChar(u'0'))
        .toUpper();
}

// Reads names in any letter case and "$" hexadecimal texts; anything else, empty text included,
// returns an invalid QColor that callers can test with isValid().
QColor cor_texto(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const Nome& n : kNomes)
        if (t.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0)
            return QColor(n.rgb);
    bool ok = false;
    const uint v = t.startsWith(u'$') ? t.mid(1).toUInt(&ok, 16) : 0;
    if (!ok)
        return {};
    // Red sits in the lowest byte, the reverse of QRgb: "$00AB3412" gives red 0x12, green 0x34,
    // blue 0xAB. The top byte is ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

const QStringList& cores_padrao()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; the order is that of kNomes.
    static const QStringList l = [] {
        QStringList r;
        for (const Nome& n : kNomes)
            r << QString::fromLatin1(n.nome);
        return r;
    }();
    return l;
}

} // namespace situacoes
