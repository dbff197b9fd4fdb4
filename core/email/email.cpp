/*
 * Turns sender accounts, documents and the user's input into what the mail layer sends. Accounts
 * come from the EMAIL table. A document's PDF is written by the maker registered for its kind, in
 * a shared map that has to be filled before gera_anexo looks there; the path comes from
 * arquivo_anexo. servidor and mensagem then translate an account and an Envio into the mail types,
 * and both take the same Formato because it decides the login rule as well as the body.
 */
#include "core/email/email.h"

#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Format.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <map>

namespace email {

namespace {

// The map is built on the first call, so a kind may be registered even during static
// initialisation, whatever the order in which source files are initialised.
std::map<QString, GeraPdf>& makers()
{
    static std::map<QString, GeraPdf> m;
    return m;
}

// A column the result does not have reads as empty text instead of failing, which lets the callers
// work with tables that lack some of these columns.
QString texto(const db::Query& q, const char* coluna)
{
    const int i = q.columnIndex(QString::fromLatin1(coluna));
    return i < 0 ? QString() : q.value(i).toString();
}

} // namespace

std::vector<Conta> contas(db::Database& db)
{
    std::vector<Conta> r;
    // The order fixes the sequence of the returned vector, and with it the rows of the form's
    // account box.
    db::Query q(db, QStringLiteral("select * from EMAIL order by idemail"));
    for (q.open(); !q.eof(); q.next()) {
        Conta c;
        c.id = q.value(QStringLiteral("IDEMAIL")).toInt();
        c.identifica = texto(q, "IDENTIFICA");
        c.email = texto(q, "EMAIL");
        c.nomeRemetente = texto(q, "NOMEREMETENTE");
        c.host = texto(q, "HOST");
        c.porta = texto(q, "PORTA");
        c.usuario = texto(q, "USUARIO");
        c.senha = texto(q, "SENHA");
        c.usaSsl = texto(q, "USASSL");
        c.usaTls = texto(q, "USATSL");
        c.autentica = texto(q, "AUTENTICA");
        c.mensagemPadrao = texto(q, "MENSAGEMPADRAO");
        c.copiaPara = texto(q, "COPIAPARA");
        r.push_back(std::move(c));
    }
    return r;
}

// Registering a kind again replaces its maker. The kind must also be one that arquivo_anexo knows,
// since gera_anexo returns early on an empty path and would not reach the maker.
void registra_anexo(const QString& tipo, GeraPdf gera)
{
    makers()[tipo] = std::move(gera);
}

// Removing a kind that is not registered does nothing. Afterwards gera_anexo throws for a removed
// kind that still has a path.
void remove_anexo(const QString& tipo)
{
    makers().erase(tipo);
}

// Just computes the path and creates nothing. With pasta "/app", tipo "venda" and numero "12" it
// gives "/app/arquivos/anexos_pedidos/pedido_12.pdf".
QString arquivo_anexo(const QString& pasta, const Documento& d)
{
    struct Destino { const char* pasta; const char* prefixo; };
    // Folder and prefix together must stay unique per kind: "venda" and "consig" share a folder
    // but not a prefix, "venda" and "compra" a prefix but not a folder. So number 12 gives a
    // different file for each.
    static const QHash<QString, Destino> destinos = {
        {QStringLiteral("venda"), {"anexos_pedidos", "pedido_"}},
        {QStringLiteral("consig"), {"anexos_pedidos", "consig_"}},
        {QStringLiteral("orcamento"), {"anexos_orcamentos", "orcamento_"}},
        {QStringLiteral("compra"), {"anexos_compras", "pedido_"}},
        {QStringLiteral("cotacao"), {"anexos_cotacoes", "cotacao_"}},
        {QStringLiteral("os"), {"anexos_oss", "os_"}},
    };
    const QDir arquivos(QDir(pasta).filePath(QStringLiteral("arquivos")));
    // One fixed file name for this kind; the document's number plays no part in it.
    if (d.tipo == QLatin1String("boleto"))
        return arquivos.filePath(QStringLiteral("arq_boleto/Boleto.pdf"));
    auto it = destinos.find(d.tipo);
    if (it == destinos.end())
        return {};
    // the number comes from the data: keep it a plain file name inside its folder
    QString numero = d.numero.trimmed();
    // A number such as "12/3" would otherwise add a folder level; here it becomes "12_3".
    numero.replace(u'/', u'_').replace(u'\\', u'_');
    if (numero == QLatin1String("..") || numero == QLatin1String("."))
        numero.replace(u'.', u'_');
    return arquivos.filePath(QString::fromLatin1(it->pasta) + u'/' + QString::fromLatin1(it->prefixo) + numero +
                             QStringLiteral(".pdf"));
}

// An empty return means there is nothing to attach, while failures are thrown, so the caller can
// tell a message without a PDF from a PDF that could not be made.
QString gera_anexo(const QString& pasta, const Documento& d)
{
    const QString arquivo = arquivo_anexo(pasta, d);
    if (arquivo.isEmpty())
        return {};
    // mkpath also returns true when the folder already exists, so this throws just when the folder
    // cannot be had.
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw ErroAnexo(QStringLiteral("Não foi possível criar a pasta %1.").arg(QFileInfo(arquivo).absolutePath()));
    // This kind does not go through makers(): the file must already be there, and a maker
    // registered for "boleto" would not be called.
    if (d.tipo == QLatin1String("boleto")) {
        // the boleto list writes it before opening the dialog
        if (!QFileInfo(arquivo).isFile())
            throw ErroAnexo(QStringLiteral("Arquivo do boleto não encontrado: %1").arg(arquivo));
        return arquivo;
    }
    auto it = makers().find(d.tipo);
    if (it == makers().end())
        throw ErroAnexo(QStringLiteral("A impressão deste documento ainda não está disponível para envio por e-mail."));
    try {
        it->second(d, arquivo);
    } catch (const ErroAnexo&) {
        // Rethrown as it is, because the std::exception handler below would also match it and
        // rebuild it from what().
        throw;
    } catch (const std::exception& e) {
        // Other failures become ErroAnexo too, so the form meets one error type; their what() is
        // read as UTF-8.
        throw ErroAnexo(QString::fromUtf8(e.what()));
    }
    // A maker may return normally with no file at the path; that counts as a failure as well.
    if (!QFileInfo(arquivo).isFile())
        throw ErroAnexo(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo));
    return arquivo;
}

QString resumo_os(db::Database& db, const QVariant& idordem)
{
    db::Query q(db, QStringLiteral("select * from ordemservico where idordem = :id"));
    q.bind(QStringLiteral("id"), idordem);
    q.open();
    // No such order: the empty text tells contaEscolhida to add nothing to the message.
    if (q.eof())
        return {};
    auto campo = [&](const char* c) { return texto(q, c); };
    // Dates and date-times are both cut to day, month and year. A value of another type is shown
    // as its own text, and a missing column gives an empty one.
    auto data = [&](const char* c) {
        const int i = q.columnIndex(QString::fromLatin1(c));
        const QVariant v = i < 0 ? QVariant() : q.value(i);
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    };
    // A missing or null amount converts to 0, so its line appears with a formatted zero instead of
    // being left out.
    auto valor = [&](const char* c) {
        const int i = q.columnIndex(QString::fromLatin1(c));
        const QVariant v = i < 0 ? QVariant() : q.value(i);
        return report::formatNumber(v.toDouble(), QStringLiteral("R$ #,##0.00"));
    };
    QStringList l;
    // The empty strings become blank lines in the join. DEFEITO and REPARO are entries of their
    // own, so their text starts on the line below the label.
    l << QStringLiteral("ORDEM DE SERVIÇO") << QString()
      << QStringLiteral("Nome do Cliente: ") + campo("NOMECLIENTE")
      << QStringLiteral("Nº da OS: ") + campo("NORDEM")
      << QStringLiteral("Data de Entrada: ") + data("DATACADASTRO")
      << QStringLiteral("Prazo p/ Entrega: ") + data("DATAPENTREGA") << QString()
      << QStringLiteral("Descrição do Equipamento: ") + campo("DESCRICAO")
      << QStringLiteral("Marca: ") + campo("MARCA")
      << QStringLiteral("Nº de Serie: ") + campo("NSERIE")
      << QStringLiteral("Tipo de Atendimento: ") + campo("TIPOATENDIMENTO")
      << QStringLiteral("Local de Atendimento: ") + campo("LOCALATENDIMENTO") << QString()
      << QStringLiteral("Defeito Reclamado: ") << campo("DEFEITO") << QString()
      << QStringLiteral("Reparos/Manutenção: ") << campo("REPARO") << QString()
      << QStringLiteral("ORÇAMENTO")
      << QStringLiteral("Peças: ") + valor("VLPECAS")
      << QStringLiteral("Mão de Obra: ") + valor("VLSERVICOS")
      << QStringLiteral("Deslocamento: ") + valor("VLDESLOCAMENTO")
      << QStringLiteral("Total: ") + valor("VLTOTAL") << QString()
      << QStringLiteral("Situação da OS: ") + campo("SITUACAO");
    return l.join(u'\n');
}

Formato formato(const QString& configIni)
{
    // Spaces around the value are ignored, but the rest must be exactly "1": "01" gives the plain
    // format.
    return ini::IniFile::value(configIni, QStringLiteral("geral"), QStringLiteral("tipoemail")).trimmed() == QLatin1String("1")
               ? Formato::Html
               : Formato::Simples;
}

QString destinatario(const Envio& e)
{
    // confirmacao and mensagem both call this, so the address the user confirms is the one the
    // message goes to, even when the box was left blank.
    return e.destinatario.trimmed().isEmpty() ? e.conta.email : e.destinatario.trimmed();
}

QString confirmacao(const Envio& e)
{
    // Stays empty when there are no copies, so the question does not show a copy label with
    // nothing under it.
    QString rotulo;
    if (!e.copias.isEmpty())
        rotulo = e.copiaOculta ? QStringLiteral("Cópia (Cco - Oculta): ") : QStringLiteral("Cópia (Cc): ");
    return QStringLiteral("Confirma envio de e-mail?\n\nConta Remetente: ") + e.conta.identifica + u'\n' +
           QStringLiteral("E-mail Remetente: ") + e.conta.email + QStringLiteral("\n\n") + QStringLiteral("Assunto: ") +
           e.assunto + QStringLiteral("\n\n") + QStringLiteral("Email Destinatário: ") + destinatario(e) +
           QStringLiteral("\n\n") + rotulo + u'\n' + e.copias.join(u'\n');
}

mail::Servidor servidor(const Conta& c, Formato f)
{
    mail::Servidor s;
    s.host = c.host.trimmed();
    bool ok = false;
    // toInt leaves ok false for empty or non-numeric text, and the range test catches the rest:
    // "587" passes, "0" and "70000" throw.
    s.porta = c.porta.trimmed().toInt(&ok);
    if (!ok || s.porta <= 0 || s.porta > 65535)
        throw std::invalid_argument(QStringLiteral("A porta do servidor de e-mail da conta %1 não é um número válido: \"%2\".")
                                        .arg(c.identifica, c.porta)
                                        .toStdString());
    // When both flags are "S", implicit TLS wins. With neither, seguranca keeps the default that
    // mail::Servidor gives it.
    if (c.usaSsl.trimmed() == QLatin1String("S"))
        s.seguranca = mail::Seguranca::TlsImplicito;
    else if (c.usaTls.trimmed() == QLatin1String("S"))
        s.seguranca = mail::Seguranca::StartTls;
    s.usuario = c.usuario;
    s.senha = c.senha;
    // the plain format logs in as the account says; the HTML one whenever a login is given
    s.autentica = f == Formato::Simples ? c.autentica.trimmed() == QLatin1String("S") : !c.usuario.trimmed().isEmpty();
    return s;
}

mail::Mensagem mensagem(const Envio& e, Formato f)
{
    mail::Mensagem m;
    m.de.email = e.conta.email.trimmed();
    m.assunto = e.assunto;
    m.anexos = e.anexos;
    const QStringList para = mail::separa_enderecos(destinatario(e));
    if (f == Formato::Html) {
        m.de.nome = e.conta.nomeRemetente;
        // The one name typed can belong to one address only: with a single recipient it is
        // attached, with two or more separated by commas they all go without a name.
        for (const QString& a : para)
            m.para << mail::Endereco{a, para.size() == 1 ? e.nomeDestinatario : QString()};
        QString corpo = e.mensagem;
        // Done before the split so that no carriage return is left in front of a <br>: lines "a"
        // and "b" become "a<br>b" with either line ending.
        corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m.corpo = corpo.split(u'\n').join(QStringLiteral("<br>"));
        m.html = true;
    } else {
        // The plain format sends bare addresses: neither the recipient's name nor the account's
        // nomeRemetente is used.
        for (const QString& a : para)
            m.para << mail::Endereco{a, QString()};
        m.corpo = e.mensagem;
    }
    // One flag decides for the whole list, so a message has its copies either all in cco or all in
    // cc.
    for (const QString& c : e.copias)
        (e.copiaOculta ? m.cco : m.cc) << mail::Endereco{c.trimmed(), QString()};
    return m;
}

} // namespace email
