#pragma once

#include "core/direitos.h"
#include "platform/ui/Permissoes.h"

#include <QString>
#include <optional>
#include <vector>

// The signed-in session: who is logged in (the access row `DM->AcessoQuery`) and for which
// company (`DM->empresa()` and its settings rows). No widgets: the login and company dialogs
// and the main window call these.

// What the login and company dialogs list.
struct UsuarioLogin
{
    int id = 0;
    QString login;
};
struct EmpresaLista
{
    int id = 0;
    QString razao;
    QString cnpj;
};
std::vector<UsuarioLogin> usuarios_login(); // by login
std::vector<EmpresaLista> lista_empresas();  // by id
// The user's password is still the initial one (`senha_inicial`, stored plain or hashed).
bool tem_senha_inicial(int idusuario);
QString dica_senha(int idusuario);
// The user and company of the last login on this machine (config.ini), 0 when none.
struct EscolhaLembrada
{
    int usuario = 0;
    int empresa = 0;
};
EscolhaLembrada escolha_lembrada();

enum class ResultadoLogin { Ok, EmpresaNaoPermitida, SenhaIncorreta };

// Signs the user in for the company: checks the company restriction, then the password; on
// success remembers both ids in config.ini, opens the access row and the company's settings
// rows, stamps ULTIMOACESSO and replaces an old plain-text password by its hash.
ResultadoLogin efetua_login(int idusuario, int idempresa, const QString& senha);

// Switches the signed-in user to another company; false (nothing changes) when the user is
// restricted to another company or the company does not exist.
bool troca_empresa(int idempresa);

QString razao_empresa(int idempresa);

// Columns of the access row of the signed-in user (0 / empty when nobody is).
int usuario_id();
QString usuario_login();
bool usuario_restrito(); // RESTRINGEEMPR = 1: only the company EMPRESA
int usuario_empresa();   // EMPRESA: the one company of a restricted user
// A restricted user works only in their company, by whatever path: the login's refusal of any
// other company ("Usuário sem permissão pra acessar a empresa selecionada."); nothing for their
// own, or for a user who is not restricted.
std::optional<QString> recusa_empresa(int empresa);
int usuario_vendedor();  // IDFUNC when the user's employee is a seller (VENDEDOR "Sim"), 0 otherwise

// A permission column of the access row allows its command: 1 allows, 2 denies. A column the
// profile lacks, or a user without a profile, is denied.
bool permitido(const QString& coluna);
bool permitido(Direito d);
// The column holds 2. A column the row lacks, or no row, is no denial: the rule of the buttons
// inside lists and editors.
bool negado(Direito d);

// A list tab's permission columns, one per action; a column left null allows its action.
struct DireitosLista
{
    Direito cadastrar{}, alterar{}, excluir{}, exportar{}, outros{};
};
// The list's rights read from the access row at each check (2 denies, as `negado`); the column
// chooser follows OUT_COLUNAS.
ui::Permissoes permissoes_lista(const DireitosLista& d);
