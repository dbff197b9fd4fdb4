/*
 * Signs a user in for a company and then answers questions about that user. The login reads the
 * stored password and the company limit, and once both checks pass it opens the joined row in
 * DM->AcessoQuery and the company's rows. That query is the shared state: the accessors and
 * permission checks read it through acesso at call time, so nothing is cached here and a new login
 * changes their answers at once. Before a login they get an invalid value, which converts to 0, an
 * empty text or false.
 */
#include "core/sessao.h"
#include "core/usuario_funcionario.h"

#include "core/DM.h"
#include "core/programa.h"
#include "core/senhas.h"
#include "platform/db/Unidade.h"
#include "platform/ini/IniFile.h"

#include <QDateTime>

namespace {
// Gives an invalid QVariant when there is no data module, no open row or no such column, so
// callers can convert the result without checking first. Only permitido tells that case apart,
// with isValid.
QVariant acesso(const char* coluna)
{
    if (!DM)
        return {};
    db::Query& q = DM->AcessoQuery;
    if (!q.isOpen() || q.eof())
        return {};
    const int i = q.columnIndex(QString::fromLatin1(coluna));
    return i < 0 ? QVariant() : q.value(i);
}
} // namespace

std::vector<UsuarioLogin> usuarios_login()
{
    db::Query q(DM->Database, QStringLiteral("select idusuario, login from usuarios order by login"));
    q.open();
    std::vector<UsuarioLogin> v;
    for (const db::Row& r : q.fetchAll())
        v.push_back({r[0].toInt(), r[1].toString()});
    return v;
}

std::vector<EmpresaLista> lista_empresas()
{
    db::Query q(DM->Database, QStringLiteral("select idempresa, razao, cnpj from empresa order by idempresa"));
    q.open();
    std::vector<EmpresaLista> v;
    for (const db::Row& r : q.fetchAll())
        v.push_back({r[0].toInt(), r[1].toString(), r[2].toString()});
    return v;
}

bool tem_senha_inicial(int idusuario)
{
    const QVariant senha = db::scalar(DM->Database, QStringLiteral("select senha from usuarios where idusuario = :id"),
                                      {{QStringLiteral("id"), idusuario}});
    // An id without a row gives an invalid value and so false, before any password is compared.
    return senha.isValid() && senha_confere(senha_inicial(), senha.toString());
}

QString dica_senha(int idusuario)
{
    return db::scalar(DM->Database, QStringLiteral("select dica from usuarios where idusuario = :id"),
                      {{QStringLiteral("id"), idusuario}})
        .toString();
}

EscolhaLembrada escolha_lembrada()
{
    ini::IniFile cfg(arquivo_programa(QStringLiteral("config.ini")));
    return {cfg.read(QStringLiteral("geral"), QStringLiteral("login_usuario")).toInt(),
            cfg.read(QStringLiteral("geral"), QStringLiteral("login_empresa")).toInt()};
}

ResultadoLogin efetua_login(int idusuario, int idempresa, const QString& senha)
{
    db::Database& base = DM->Database;
    db::Query u(base, QStringLiteral("select senha, restringeempr, empresa from usuarios where idusuario = :id"));
    u.bind(QStringLiteral("id"), idusuario).open();
    // An unknown user gets the same answer as a wrong password.
    if (u.eof())
        return ResultadoLogin::SenhaIncorreta;
    const QString armazenada = u.value(0).toString();
    const bool restrito = u.value(1).toInt() == 1;
    const int empresaDoUsuario = u.value(2).toInt();
    u.close();

    const bool empresaExiste =
        db::scalar(base, QStringLiteral("select count(*) from empresa where idempresa = :id"), {{QStringLiteral("id"), idempresa}})
            .toInt() > 0;
    // With restringeempr 1 and empresa 2, asking for company 3 ends here, whatever password was
    // typed.
    if (!empresaExiste || (restrito && empresaDoUsuario != idempresa))
        return ResultadoLogin::EmpresaNaoPermitida;
    if (!senha_confere(senha, armazenada))
        return ResultadoLogin::SenhaIncorreta;

    // Reached only after both checks, so a refused login keeps the earlier choice.
    // escolha_lembrada reads these same section and key names.
    ini::IniFile cfg(arquivo_programa(QStringLiteral("config.ini")));
    cfg.write(QStringLiteral("geral"), QStringLiteral("login_usuario"), QString::number(idusuario));
    cfg.write(QStringLiteral("geral"), QStringLiteral("login_empresa"), QString::number(idempresa));
    cfg.save();

    // the user's row, the linked employee's seller and technician flags and the profile
    db::Query& a = DM->AcessoQuery;
    // The query is shared and may still hold the previous user's row, so it is closed before its
    // text changes.
    a.close();
    // Left joins keep the user's row when there is no linked employee or profile. An inner join
    // would drop it, and usuario_id would then give 0.
    a.setSql(QStringLiteral("select u.*, f.tecnico, f.vendedor, n.*"
                            " from usuarios u"
                            " left join funcionarios f on f.idfuncionario = u.idfunc"
                            " left join nivelacesso n on n.descricao = u.perfilacesso"
                            " where u.idusuario = :pusuario"));
    a.bind(QStringLiteral("pusuario"), idusuario);
    a.open();
    DM->abre_empresa(idempresa);

    // Both updates share one unit of work. The access time is stored as text, day first and to the
    // minute, so it does not sort by time.
    db::emUnidade(base, [&] {
        db::execute(base, QStringLiteral("update usuarios set ultimoacesso = :quando where idusuario = :id"),
                    {{QStringLiteral("quando"), QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm"))},
                     {QStringLiteral("id"), idusuario}});
        // Uses the value read before the checks. The typed password has just matched it, so its
        // hash keeps the same password working.
        if (senha_em_texto(armazenada))
            db::execute(base, QStringLiteral("update usuarios set senha = :senha where idusuario = :id"),
                        {{QStringLiteral("senha"), hash_senha(senha)}, {QStringLiteral("id"), idusuario}});
    });
    return ResultadoLogin::Ok;
}

bool troca_empresa(int idempresa)
{
    const bool existe = db::scalar(DM->Database, QStringLiteral("select count(*) from empresa where idempresa = :id"),
                                   {{QStringLiteral("id"), idempresa}})
                            .toInt() > 0;
    // The refusal comes before abre_empresa, so the current company stays open. The access row is
    // not reopened on a switch, as it belongs to the user.
    if (!existe || (usuario_restrito() && usuario_empresa() != idempresa))
        return false;
    DM->abre_empresa(idempresa);
    return true;
}

QString razao_empresa(int idempresa)
{
    return db::scalar(DM->Database, QStringLiteral("select razao from empresa where idempresa = :id"),
                      {{QStringLiteral("id"), idempresa}})
        .toString();
}

int usuario_vendedor()
{
    // The comparison is exact: "Sim" gives the employee's id, while "SIM" or an empty column gives
    // 0.
    return acesso("VENDEDOR").toString() == QLatin1String("Sim") ? acesso("IDFUNC").toInt() : 0;
}

int usuario_idfunc()
{
    return acesso("IDFUNC").toInt();
}

QString usuario_funcionario()
{
    return acesso("FUNCIONARIO").toString();
}

int usuario_id()
{
    return acesso("IDUSUARIO").toInt();
}

QString usuario_login()
{
    return acesso("LOGIN").toString();
}

bool usuario_restrito()
{
    return acesso("RESTRINGEEMPR").toInt() == 1;
}

int usuario_empresa()
{
    return acesso("EMPRESA").toInt();
}

std::optional<QString> recusa_empresa(int empresa)
{
    // For a restricted user of company 2, asking for 2 gives nothing and asking for 5 gives the
    // message.
    if (!usuario_restrito() || usuario_empresa() == empresa)
        return std::nullopt;
    return QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada.");
}

bool permitido(const QString& coluna)
{
    // The Latin-1 copy is a temporary that lives until this statement ends, long enough for
    // acesso.
    const QVariant v = acesso(coluna.toLatin1().constData());
    return v.isValid() && v.toInt() != 2;
}

bool permitido(Direito d)
{
    const QVariant v = acesso(d.coluna);
    return v.isValid() && v.toInt() != 2;
}

bool negado(Direito d)
{
    // Differs from permitido when the column is absent: there is no text "2" to find, so this
    // gives false, and permitido gives false as well.
    return acesso(d.coluna).toString() == QLatin1String("2");
}

ui::Permissoes permissoes_lista(const DireitosLista& d)
{
    auto regra = [](Direito c) -> std::function<bool()> {
        if (!c.coluna)
            return {};
        // The right is captured by value because the check runs long after d may be gone. An unset
        // column returned an empty function above instead.
        return [c] { return !negado(c); };
    };
    // The values are matched by position, so this order must follow the fields of ui::Permissoes.
    return {regra(d.cadastrar), regra(d.alterar), regra(d.excluir), regra(d.exportar), regra(d.outros),
            regra(direitos::OUT_COLUNAS)};
}
