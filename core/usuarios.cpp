#include "core/usuarios.h"

#include "core/permissoes.h"
#include "core/senhas.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

namespace {
std::vector<db::Row> todas(db::Database& db, const QString& sql, QStringList& colunas)
{
    db::Query q(db, sql);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

// Posts the record in a savepoint of its own and commits.
template <class F>
void unidade(db::Database& db, F&& f)
{
    db::emUnidade(db, f);
}
} // namespace

std::vector<db::Row> usuarios(db::Database& db, QStringList& colunas)
{
    return todas(db, QStringLiteral("select * from usuarios order by login"), colunas);
}

std::vector<EmpresaNome> empresas(db::Database& db)
{
    db::Query q(db, QStringLiteral("select idempresa, razao from empresa order by idempresa"));
    q.open();
    std::vector<EmpresaNome> out;
    for (const db::Row& r : q.fetchAll())
        out.push_back({r[0].toInt(), r[1].toString()});
    return out;
}

QStringList perfis(db::Database& db)
{
    db::Query q(db, QStringLiteral("select descricao from nivelacesso order by descricao"));
    q.open();
    QStringList out;
    for (const db::Row& r : q.fetchAll())
        out << r[0].toString();
    return out;
}

void inicia_usuario(db::Record& usuario)
{
    usuario.clear();
    usuario.setValue(QStringLiteral("RESTRINGEEMPR"), 2);
}

void grava_usuario(db::Database& db, db::Record& usuario, const QString& senha)
{
    const QString login = QStringLiteral("LOGIN");
    if (usuario.id().toInt() == kUsuarioAdmin && !usuario.isNew()) {
        // what identifies ADMIN is never changed here
        db::Record guardado(usuario);
        guardado.load(usuario.id());
        for (const char* c : {"LOGIN", "RESTRINGEEMPR", "EMPRESA"})
            if (usuario.isChanged(QString::fromLatin1(c)))
                usuario.setValue(QString::fromLatin1(c), guardado.value(QString::fromLatin1(c)));
    }
    if (usuario.isChanged(login))
        usuario.setValue(login, usuario.value(login).toString().trimmed().toUpper());
    if (!senha.isEmpty())
        usuario.setValue(QStringLiteral("SENHA"), hash_senha(senha));
    else if (usuario.isNew())
        usuario.setValue(QStringLiteral("SENHA"), hash_senha(senha_inicial()));
    usuario.empresaLivre();
    unidade(db, [&] { usuario.post(); });
}

void exclui_usuario(db::Database& db, int idusuario)
{
    unidade(db, [&] {
        db::execute(db, QStringLiteral("delete from meumenu where idusuario = :id"), {{QStringLiteral("id"), idusuario}});
        db::execute(db, QStringLiteral("delete from usuarios where idusuario = :id"), {{QStringLiteral("id"), idusuario}});
    });
}

std::vector<db::Row> niveis_acesso(db::Database& db, QStringList& colunas)
{
    return todas(db, QStringLiteral("select * from nivelacesso order by descricao"), colunas);
}

void inicia_nivel_acesso(db::Record& nivel)
{
    nivel.clear();
    for (const Permissao& p : permissoes())
        nivel.setValue(QString::fromLatin1(p.coluna), PERMITIDO);
}

void grava_nivel_acesso(db::Database& db, db::Record& nivel)
{
    const QString descricao = QStringLiteral("DESCRICAO");
    if (nivel.isChanged(descricao))
        nivel.setValue(descricao, nivel.value(descricao).toString().trimmed());
    unidade(db, [&] { nivel.post(); });
}

void exclui_nivel_acesso(db::Database& db, db::Record& nivel)
{
    unidade(db, [&] { nivel.remove(); });
}
