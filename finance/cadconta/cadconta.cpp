/*
 * Decides which extra fields a kind of payment needs, checks and saves an instalment, totals the
 * instalments sharing a document number, and manages attachment rows and files. A Lado value picks
 * the receivable or payable table, open status and attachment tag. Saving checks value and dates
 * first, then in one unit of work locks and rechecks the row, posts it and, for a receivable
 * boleto, creates or refreshes the boleto from the row just posted, so that order matters.
 * Attachment paths and the viewing test share the extension and permission rules at the end.
 */
#include "finance/cadconta/cadconta.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace cadconta {

namespace {
bool receber(Lado l) { return l == Lado::Receber; }

QVariantMap linha(db::Query& q)
{
    // Keys are upper-cased so that lookups such as SITUACAO or VALORPAG work whatever case the
    // driver reports; QVariantMap keys are case-sensitive.
    QVariantMap m;
    for (int i = 0; i < q.columnCount(); ++i)
        m.insert(q.columns().at(i).toUpper(), q.value(i));
    return m;
}
} // namespace

QString tipo2_especie(db::Database& db, int empresa, const QString& especie)
{
    if (especie.isEmpty())
        return {};
    // Descriptions are not assumed unique: when two groups share one, the lowest idgrupo wins, so
    // the answer stays stable between calls.
    return db::scalar(db, QStringLiteral("select first 1 tipo2 from grupofin where tipo = 'ES' and empresa = :e and descricao = :d order by idgrupo"),
                      {{QStringLiteral("e"), empresa}, {QStringLiteral("d"), especie}})
        .toString();
}

// The match is on the exact text, case and spaces included; an empty or different tipo2 gives
// Nenhum, so no extra group applies.
Adicionais adicionais(const QString& tipo2)
{
    if (tipo2 == QLatin1String("Cheque (a Vista)") || tipo2 == QLatin1String("Cheque (a Prazo)"))
        return Adicionais::Cheque;
    if (tipo2 == QLatin1String("Boleto (a Prazo)"))
        return Adicionais::Boleto;
    return Adicionais::Nenhum;
}

std::vector<std::pair<int, QString>> contas_boleto(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select idconta, nome from contas where empresa = :pempresa and tipo = 'C. Corrente com Boleto' order by nome"));
    q.bind(QStringLiteral("pempresa"), empresa);
    std::vector<std::pair<int, QString>> r;
    for (q.open(); !q.eof(); q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

namespace {
// Settled, the instalment's value goes into the account's book, whose kept month total holds what
// a document's figure may reach.
QString valor_no_limite(const db::Record& r)
{
    const QVariant v = r.value(QStringLiteral("VALOR"));
    // The conversion is tried only for the exception it may throw; its result is discarded. A
    // non-finite value returns empty here, while an overflowing one goes on to numero, which words
    // the refusal.
    try {
        (void)documentos::decimal(v);
    } catch (const documentos::NaoFinito&) {
        // what is no number at all is refused by the save's check of every column
        return {};
    } catch (const std::overflow_error&) {
        // beyond the exact type: the check below names it
    }
    return documentos::Validacao().numero(v, QStringLiteral("Valor da Conta"), true).texto();
}

// A year typed short or long ("25/02/0207") is a real date the box reads: stored, it would be
// listed, printed and sent to the bank as another day. The refusal and the column it names.
Falta data_fora(const db::Record& r)
{
    // The due date is tested first, so when both dates are out of range the message and the
    // returned column are those of DATAVENCTO.
    for (const auto& [coluna, campo] : {std::pair{"DATAVENCTO", "Vencimento"}, {"DATACAD", "Data de Emissão"}}) {
        const QString c = QString::fromLatin1(coluna);
        if (const QString t = documentos::Validacao().data(r.value(c), QString::fromUtf8(campo)).texto(); !t.isEmpty())
            return {t, c};
    }
    return {};
}
} // namespace

// Stops at the first failure, so the order of the tests decides which message appears and which
// column is returned with it. An empty Falta converts to false and means the row passed.
Falta confere(const db::Record& r, bool boleto)
{
    if (r.value(QStringLiteral("IDPLANOCONTA")).isNull())
        return {QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!"), QStringLiteral("IDPLANOCONTA")};
    if (!r.value(QStringLiteral("DATAVENCTO")).toDate().isValid())
        return {QStringLiteral("Campo \"Vencimento\" de preenchimento obrigatório!"), QStringLiteral("DATAVENCTO")};
    if (Falta f = data_fora(r))
        return f;
    // toInt gives 0 for a null as well as for a stored 0, so both count as no account chosen. The
    // test applies only to boleto kinds.
    if (boleto && r.value(QStringLiteral("BLT_CONTA")).toInt() == 0)
        return {QStringLiteral("Campo \"Conta - Adicionais Boleto Bancário\" de preenchimento obrigatório!"), QStringLiteral("BLT_CONTA")};
    if (const QString v = valor_no_limite(r); !v.isEmpty())
        return {v, QStringLiteral("VALOR")};
    return {};
}

void grava_boleto(db::Database& db, int idcontarec, const QDate& hoje)
{
    // Value and account are read from the table, not from an editor record, so the instalment must
    // already be posted in the same transaction.
    db::Query c(db, QStringLiteral("select valor, blt_conta from contasrec where idcontarec = :id"));
    c.bind(QStringLiteral("id"), idcontarec);
    c.open();
    if (c.eof())
        throw db::Error(QStringLiteral("Registro não localizado!"));
    const money::Decimal valor = documentos::decimal(c.value(0));
    const int conta = c.value(1).toInt();
    db::Query b(db, QStringLiteral("select idboleto, moradiariap from contasrec_boletos where idcontarec = :id"));
    b.bind(QStringLiteral("id"), idcontarec);
    b.open();
    if (!b.eof()) {
        // An existing boleto keeps its number, account, fine and instructions; only the daily
        // interest follows the new value. The rate is the moradiariap stored on the boleto, so a
        // later change of the account's juros does not alter it.
        db::execute(db, QStringLiteral("update contasrec_boletos set moradiaria = :m where idcontarec = :id"),
                    {{QStringLiteral("m"), documentos::coluna(money::mora_diaria(valor, documentos::decimal(b.value(1))))}, {QStringLiteral("id"), idcontarec}});
        return;
    }
    // The number is drawn only once it is known that no boleto exists, so saving the same
    // instalment again does not use up another one.
    const qint64 numero = proximo_nosso_numero(db, conta);
    // The values below are read by position: 0 obs, 1 juros, 2 multa, 3 carac, 4 incluirtarifa, 5
    // tarifabancaria. Keep both in step when adding a column.
    db::Query k(db, QStringLiteral("select obs, juros, multa, carac, incluirtarifa, tarifabancaria from contas where idconta = :c"));
    k.bind(QStringLiteral("c"), conta);
    k.open();
    db::Record n(db, QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("IDBOLETO"), QStringLiteral("GEN_CONTASREC_BOLETOS_ID"));
    n.setValue(QStringLiteral("ACEITE"), QStringLiteral("Não"));
    n.setValue(QStringLiteral("DATAGERA"), hoje);
    n.setValue(QStringLiteral("INSTRUCAO"), k.value(0));
    n.setValue(QStringLiteral("IDCONTAREC"), idcontarec);
    n.setValue(QStringLiteral("IDCONTA"), conta);
    n.setValue(QStringLiteral("SITUACAO2"), QStringLiteral("Novo"));
    n.setValue(QStringLiteral("MULTA"), k.value(2));
    // The rate is copied beside the amount computed from it, because the update branch above
    // recalculates from this column.
    n.setValue(QStringLiteral("MORADIARIAP"), k.value(1));
    n.setValue(QStringLiteral("MORADIARIA"), documentos::coluna(money::mora_diaria(valor, documentos::decimal(k.value(1)))));
    n.setValue(QStringLiteral("CARAC"), k.value(3));
    // The fee is stored only when incluirtarifa is 1: with a tarifabancaria of 2.50, a flag of 1
    // stores 2.50 and a flag of 0 stores the default Decimal.
    n.setValue(QStringLiteral("VALORTAXA"), k.value(4).toInt() == 1 ? documentos::coluna(documentos::decimal(k.value(5))) : documentos::coluna(money::Decimal()));
    n.setValue(QStringLiteral("NOSSONUMERO"), numero);
    n.insert();
}

namespace {
// The editor checks only the columns it writes; a settlement writes others. An instalment settled
// or cancelled in another terminal while open here keeps its payment: a new value saved onto it
// would sit beside the payment made against the old one. A row opened already settled saves as before.
void confere_ainda_aberta(db::Database& db, Lado lado, const db::Record& r)
{
    const QString aberta = receber(lado) ? situacao::aReceber : situacao::aPagar;
    if (r.isNew() || r.value(QStringLiteral("SITUACAO")).toString() != aberta)
        return;
    // The lock keeps another terminal from changing the row between this reading and the post,
    // since it is held until the transaction ends. It therefore has to run inside the caller's
    // unit of work.
    const QVariant agora = db::scalar(db, receber(lado) ? QStringLiteral("select situacao from contasrec where idcontarec = :id with lock")
                                                        : QStringLiteral("select situacao from contaspag where idcontapag = :id with lock"),
                                      {{QStringLiteral("id"), r.id()}});
    if (agora.isValid() && agora.toString() != aberta)
        throw db::Error(QStringLiteral("A conta %1 não está mais em aberto (situação \"%2\"): ela mudou em outro terminal enquanto estava "
                                       "aberta aqui. Nada foi gravado.")
                            .arg(r.id().toString(), agora.toString()));
}
} // namespace

int grava_conta(db::Database& db, Lado lado, db::Record& r, int empresa, bool boleto, const QDate& hoje)
{
    // Value and dates are checked again here for callers that did not go through confere, and
    // before the unit starts, so a refusal touches no row. The required fields are not rechecked.
    if (const QString v = valor_no_limite(r); !v.isEmpty())
        throw db::Error(v);
    if (const Falta f = data_fora(r))
        throw db::Error(f.mensagem);
    return db::emUnidade(db, [&] {
        confere_ainda_aberta(db, lado, r);
        r.setValue(QStringLiteral("EMPRESA"), empresa);
        if (receber(lado))
            completa_contarec(r);
        // a new row is written from a copy: when the unit fails the editor's row stays new, so
        // "Gravar" again inserts it rather than updating a row that was rolled back
        db::Record escrito = r;
        const int id = escrito.post().toInt();
        if (receber(lado) && boleto)
            grava_boleto(db, id, hoje);
        // Loading the inserted row gives the editor's record its id, so the next save updates it
        // instead of inserting a second one.
        if (r.isNew())
            r.load(id);
        return id;
    });
}

Vinculadas vinculadas(db::Database& db, Lado lado, const QString& ndoc, int empresa)
{
    const bool rec = receber(lado);
    const QString tabela = rec ? QStringLiteral("contasrec") : QStringLiteral("contaspag");
    // a blank number is no number: it lists the rows without one, as an empty one does
    const bool semNumero = ndoc.trimmed().isEmpty();
    db::Query q(db, semNumero ? QStringLiteral("select * from %1 where coalesce(ndoc, '') = '' and empresa = :e order by datavencto").arg(tabela)
                                   : QStringLiteral("select * from %1 where ndoc = :n and empresa = :e order by datavencto").arg(tabela));
    // The statement for rows without a number has no :n parameter, so it is bound only for the
    // other one.
    if (!semNumero)
        q.bind(QStringLiteral("n"), ndoc);
    q.bind(QStringLiteral("e"), empresa);
    Vinculadas v;
    const QString aberta = rec ? situacao::aReceber : situacao::aPagar;
    const QString paga = rec ? situacao::recebida : situacao::paga;
    for (q.open(); !q.eof(); q.next()) {
        // Open rows add VALOR and settled rows add VALORPAG, the amount actually paid. An open row
        // of 100.00 and a settled one of 50.00 paid with 52.00 give aberto 100.00 and pago 52.00.
        // A row in another situation is listed but enters neither total.
        QVariantMap l = linha(q);
        const QString s = l.value(QStringLiteral("SITUACAO")).toString();
        if (s == aberta)
            v.aberto += documentos::decimal(l.value(QStringLiteral("VALOR"))).centavos();
        else if (s == paga)
            v.pago += documentos::decimal(l.value(QStringLiteral("VALORPAG"))).centavos();
        v.linhas.push_back(std::move(l));
    }
    return v;
}

// Receivables and payables have separate tables, so their ids can coincide; this tag tells their
// attachments apart, both in the anexos rows and in the file names. Changing it would cut existing
// rows and files off from their instalments.
QString tipo_anexo(Lado lado) { return receber(lado) ? QStringLiteral("rec") : QStringLiteral("pag"); }

std::vector<Anexo> anexos(db::Database& db, Lado lado, int idconta)
{
    db::Query q(db, QStringLiteral("select codigo, datacad, descricao, extensao from anexos where tipoconta = :t and idconta = :id order by descricao"));
    q.bind(QStringLiteral("t"), tipo_anexo(lado)).bind(QStringLiteral("id"), idconta);
    std::vector<Anexo> r;
    // The select's column order must match the field order of Anexo, which is filled by position.
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString()});
    return r;
}

void exclui_anexo(db::Database& db, int codigo)
{
    // Deletes the database row alone; the copied file is not touched here.
    db::emUnidade(db, [&] { db::execute(db, QStringLiteral("delete from anexos where codigo = :c"), {{QStringLiteral("c"), codigo}}); });
}

QString extensao_segura(const QString& arquivo)
{
    static const QRegularExpression ok(QStringLiteral("^\\.[A-Za-z0-9]{1,4}$"));
    // Both separators are cut, so Windows and Unix paths work on either system.
    // "C:\docs\nota.v2.pdf" becomes "nota.v2.pdf" and yields ".pdf"; "foto.jpeg" yields ".jpeg";
    // "app.appimage" has too long an extension and yields nothing.
    const QString nome = arquivo.section(u'/', -1).section(u'\\', -1);
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto < 0)
        return {};
    const QString e = nome.mid(ponto);
    return ok.match(e).hasMatch() ? e : QString();
}

QString caminho_anexo(const QString& pasta, int idconta, Lado lado, int codigo, const QString& extensao)
{
    // The extension is filtered again because it may come from a stored row rather than from a
    // freshly chosen file. A value such as ".pdf" passes through unchanged.
    const QString e = extensao_segura(extensao);
    return QDir(pasta).filePath(nome_anexo(idconta, tipo_anexo(lado), codigo, e));
}

bool copia_anexo(const QString& origem, const QString& destino)
{
    // QFile::copy refuses to overwrite, so an earlier copy has to be removed first.
    if (QFile::exists(destino) && !QFile::remove(destino))
        return false;
    if (!QFile::copy(origem, destino))
        return false;
    // QFile::copy carries over the source's permissions; setting them afresh drops an execute bit,
    // which would make pode_visualizar refuse the copy.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool pode_visualizar(const QString& caminho)
{
    static const QStringList programas = {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
                                          QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("vbs"),
                                          QStringLiteral("vbe"), QStringLiteral("js"),  QStringLiteral("jse"), QStringLiteral("wsf"),
                                          QStringLiteral("wsh"), QStringLiteral("hta"), QStringLiteral("cpl"), QStringLiteral("jar"),
                                          QStringLiteral("ps1"), QStringLiteral("lnk"), QStringLiteral("reg"), QStringLiteral("sh"),
                                          QStringLiteral("py"),  QStringLiteral("pl"),  QStringLiteral("msc"), QStringLiteral("url"),
                                          QStringLiteral("desktop"), QStringLiteral("appimage")};
    const QFileInfo f(caminho);
    // suffix returns the text after the last dot, without the dot, hence the bare list entries;
    // lower-casing makes "EXE" match "exe". A missing file or a folder fails isFile.
    return f.isFile() && !f.isExecutable() && !programas.contains(f.suffix().toLower());
}

} // namespace cadconta
