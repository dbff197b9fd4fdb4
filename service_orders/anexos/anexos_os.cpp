#include "service_orders/anexos/anexos_os.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Unidade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace osanexos {

namespace {

constexpr int kLarguraExtensao = 10;

// Copies leave no program behind: the copy is readable and writable, never executable.
void copia(const QString& origem, const QString& destino)
{
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        throw db::Error(QStringLiteral("Erro ao copiar ") + origem + QStringLiteral(" para ") + destino);
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

QString destino(const QString& diretorio, const Ordem& o, const QVariant& id, const QString& extensao)
{
    if (const QString r = recusa_extensao(extensao); !r.isEmpty())
        throw db::Error(r);
    const QString pasta = pasta_anexos_os(diretorio);
    if (diretorio.trimmed().isEmpty() || !QDir().mkpath(pasta))
        throw db::Error(QStringLiteral("Erro ao criar a pasta ") + pasta);
    const QString arq = arquivo_anexo(diretorio, o.nordem, id, extensao);
    if (arq.isEmpty())
        throw db::Error(QStringLiteral("Nome de arquivo inválido: ") + o.nordem + extensao);
    return arq;
}

void insere(db::Database& db, const Ordem& o, const QVariant& id, const QString& descricao, const QString& extensao,
            const QString& login, const QDate& hoje)
{
    db::execute(db, QStringLiteral("insert into osimagens (idosimagens, empresa, idordem, data, descricao, extensao, usuario)"
                                   " values (:id, :empresa, :idordem, :data, :descricao, :extensao, :usuario)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("empresa"), o.empresa}, {QStringLiteral("idordem"), o.idordem},
                 {QStringLiteral("data"), hoje}, {QStringLiteral("descricao"), descricao.left(100)},
                 {QStringLiteral("extensao"), extensao}, {QStringLiteral("usuario"), login.left(30)}});
}

} // namespace

std::vector<Anexo> anexos(db::Database& db, const QVariant& idordem)
{
    db::Query q(db, QStringLiteral("select idosimagens, data, descricao, extensao, usuario from osimagens where idordem = :id order by idosimagens"));
    q.bind(QStringLiteral("id"), idordem);
    std::vector<Anexo> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    return r;
}

QString extensao_de(const QString& arquivo)
{
    // from the last dot of the name, separators included, so a name that reaches out of its
    // folder never yields a clean extension
    const qsizetype ponto = arquivo.lastIndexOf(u'.');
    return ponto < 0 ? QString() : arquivo.mid(ponto);
}

QString recusa_extensao(const QString& extensao)
{
    if (extensao.isEmpty())
        return {};
    if (extensao.size() > kLarguraExtensao)
        return QStringLiteral("A extensão do arquivo (%1) tem mais de %2 caracteres.").arg(extensao).arg(kLarguraExtensao);
    for (qsizetype i = 1; i < extensao.size(); ++i) {
        const QChar c = extensao[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return QStringLiteral("A extensão do arquivo (%1) deve ter apenas letras e números.").arg(extensao);
    }
    if (!extensao.startsWith(u'.') || extensao.size() < 2)
        return QStringLiteral("A extensão do arquivo (%1) deve ter apenas letras e números.").arg(extensao);
    return {};
}

QString pasta_anexos_os(const QString& diretorio) { return QDir(diretorio).filePath(QStringLiteral("arq_oss")); }

QString arquivo_anexo(const QString& diretorio, const QString& nordem, const QVariant& id, const QString& extensao)
{
    const QString nome = nordem + u'-' + id.toString() + extensao;
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(QStringLiteral("..")) || !recusa_extensao(extensao).isEmpty())
        return {};
    return QDir(pasta_anexos_os(diretorio)).filePath(nome);
}

bool previsualiza(const QString& e)
{
    return e == u".gif" || e == u".jpg" || e == u".jpeg" || e == u".bmp";
}

bool executavel(const QString& extensao)
{
    static const QStringList programas{".exe", ".com", ".bat", ".cmd", ".msi", ".scr", ".pif", ".lnk", ".vbs", ".vbe", ".js",
                                       ".jse", ".wsf", ".wsh", ".ps1", ".hta", ".cpl", ".jar", ".sh", ".desktop", ".appimage", ".run"};
    return programas.contains(extensao.toLower());
}

Anexo adiciona(db::Database& db, const Ordem& o, const QString& diretorio, const QString& origem, const QString& descricao,
               const QString& login, const QDate& hoje)
{
    const QString ext = extensao_de(QFileInfo(origem).fileName());
    if (const QString r = recusa_extensao(ext); !r.isEmpty())
        throw db::Error(r);
    Anexo a;
    QString alvo;
    try {
        db::emUnidade(db, [&] {
            a.id = db::nextId(db, QStringLiteral("GEN_OSIMAGENS_ID"));
            alvo = destino(diretorio, o, a.id, ext);
            insere(db, o, a.id, descricao, ext, login, hoje);
            copia(origem, alvo);
        });
    } catch (...) {
        // no copy without its row
        if (!alvo.isEmpty() && QFileInfo(alvo) != QFileInfo(origem))
            QFile::remove(alvo);
        throw;
    }
    a.data = hoje;
    a.descricao = descricao;
    a.extensao = ext;
    a.usuario = login;
    return a;
}

Captura reserva_captura(db::Database& db, const QString& temporario, const QString& descricao)
{
    return {db::nextId(db, QStringLiteral("GEN_OSIMAGENS_ID")), temporario, descricao};
}

QString grava_captura(db::Database& db, const Ordem& o, const QString& diretorio, const Captura& c, const QString& login,
                      const QDate& hoje)
{
    const QString ext = QStringLiteral(".bmp");
    insere(db, o, c.id, c.descricao, ext, login, hoje);
    try {
        copia(c.temporario, destino(diretorio, o, c.id, ext));
    } catch (const db::Error& e) {
        return QStringLiteral("A OS foi gravada, mas a imagem \"%1\" da webcam não pôde ser guardada (%2). O anexo ficou sem o "
                              "arquivo; confira o \"Diretório Anexos\" nas configurações.")
            .arg(c.descricao, e.message());
    }
    return {};
}

void altera_descricao(db::Database& db, const QVariant& id, const QString& descricao)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("update osimagens set descricao = :d where idosimagens = :id"),
                    {{QStringLiteral("d"), descricao.left(100)}, {QStringLiteral("id"), id}});
    });
}

void exclui(db::Database& db, const QVariant& id, const QString& arquivo)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from osimagens where idosimagens = :id"), {{QStringLiteral("id"), id}});
    });
    if (!arquivo.isEmpty())
        QFile::remove(arquivo);
}

} // namespace osanexos
