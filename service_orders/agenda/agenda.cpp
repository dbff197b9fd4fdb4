#include "service_orders/agenda/agenda.h"

#include "core/numeracao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Printout.h"
#include "service_orders/os/ordens.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace agenda {

QStringList situacoes() { return {kPendente, kConcluido, kCancelado}; }

std::vector<QVariantMap> lista(db::Database& db, const Filtro& f)
{
    // the notes stay out: the views do not show them; the planners (a period) draw fewer columns,
    // and a month of them is thousands of rows
    QString sql = f.de.isValid() ? u"select idagenda, codigo, timestart, timeend, status, categoria, resumo from agenda"
                                   " where empresa = :pempresa"_s
                                 : u"select idagenda, codigo, timestart, timeend, status, categoria, idfuncionario, funcionario,"
                                   " idcliente, nomecli, resumo, datacad from agenda where empresa = :pempresa"_s;
    QVariantHash p{{u"pempresa"_s, f.empresa}};
    // an appointment without a status is left out as soon as one box is unticked
    if (!f.pendente || !f.concluido || !f.cancelado)
        sql += u" and status > ''"_s;
    if (!f.pendente)
        sql += u" and status <> 'Pendente'"_s;
    if (!f.concluido)
        sql += u" and status <> 'Concluído'"_s;
    if (!f.cancelado)
        sql += u" and status <> 'Cancelado'"_s;
    if (!f.categoria.isEmpty()) {
        sql += u" and categoria = "_s + db::searchParam(u"categoria"_s);
        p.insert(u"categoria"_s, f.categoria);
    }
    if (!f.funcionario.trimmed().isEmpty()) {
        bool ok = false;
        const int id = f.funcionario.trimmed().toInt(&ok);
        if (!ok)
            return {};
        sql += u" and idfuncionario = :idfuncionario"_s;
        p.insert(u"idfuncionario"_s, id);
    }
    if (!f.cliente.isEmpty()) {
        sql += u" and idcliente = "_s + db::searchParam(u"idcliente"_s);
        p.insert(u"idcliente"_s, f.cliente);
    }
    if (f.de.isValid()) {
        sql += u" and timestart >= :de and timestart < :ate"_s;
        p.insert(u"de"_s, f.de);
        p.insert(u"ate"_s, f.ate);
    }
    // the planners walk the company's start index; the list is by number
    return db::le_linhas(db, sql + (f.de.isValid() ? u" order by timestart"_s : u" order by codigo"_s), p);
}

QStringList categorias(db::Database& db, int empresa) { return os::descricoes_grupofin(db, empresa, u"catag"_s); }

db::Record registro(db::Database& db) { return db::Record(db, u"AGENDA"_s, u"IDAGENDA"_s, u"GEN_AGENDA_ID"_s); }

db::Record nova(db::Database& db, const QDateTime& inicio, const QDateTime& fim, const QDate& hoje)
{
    db::Record r = registro(db);
    r.clear();
    r.setValue(u"TIMESTART"_s, inicio);
    r.setValue(u"TIMEEND"_s, fim);
    r.setValue(u"CHAVE"_s, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    r.setValue(u"DATACAD"_s, hoje);
    r.setValue(u"STATUS"_s, kPendente);
    return r;
}

bool carrega(db::Record& r, const QVariant& idagenda) { return r.load(idagenda); }

QVariantMap le(db::Database& db, int idagenda) { return db::le_por_chave(db, u"AGENDA"_s, u"IDAGENDA"_s, idagenda); }

QString resumo(const QDateTime& inicio, const QDateTime& fim, const QString& categoria, const QString& cliente)
{
    QString r = inicio.toString(u"hh:mm"_s) + u" / "_s + fim.toString(u"hh:mm"_s);
    if (!categoria.isEmpty())
        r += u"\r\n"_s + categoria;
    if (!cliente.isEmpty())
        r += u"\r\n"_s + cliente;
    return r.left(500);
}

qint64 maior_codigo(db::Database& db, int empresa)
{
    static const numeracao::Serie serie{u"agenda"_s, u"codigo"_s, numeracao::chave_empresa(u"codigo"_s, 10), u"O compromisso de código"_s};
    return numeracao::maior(db, serie, numeracao::grupo_empresa(empresa));
}

QString numera(db::Database& db, int empresa)
{
    trava_numeracao(db, empresa);
    return QString::number(maior_codigo(db, empresa) + 1).rightJustified(4, u'0');
}

void grava(db::Database& db, db::Record& r, int empresa)
{
    db::emUnidade(db, [&] {
        if (r.isNew() || r.value(u"CODIGO"_s).toString().isEmpty())
            r.setValue(u"CODIGO"_s, numera(db, empresa));
        r.setValue(u"RESUMO"_s, resumo(r.value(u"TIMESTART"_s).toDateTime(), r.value(u"TIMEEND"_s).toDateTime(),
                                       r.value(u"CATEGORIA"_s).toString(), r.value(u"NOMECLI"_s).toString()));
        r.setValue(u"EMPRESA"_s, empresa);
        r.post();
    });
}

bool move(db::Database& db, int idagenda, const QDate& dia)
{
    return db::emUnidade(db, [&] {
        db::Record r = registro(db);
        if (!r.load(idagenda))
            return false;
        const QDateTime ini = r.value(u"TIMESTART"_s).toDateTime(), fim = r.value(u"TIMEEND"_s).toDateTime();
        const qint64 dias = ini.date().daysTo(dia);
        if (dias == 0)
            return true;
        r.setValue(u"TIMESTART"_s, ini.addDays(dias));
        r.setValue(u"TIMEEND"_s, fim.isValid() ? fim.addDays(dias) : fim);
        r.update();
        return true;
    });
}

void exclui(db::Database& db, int idagenda)
{
    db::emUnidade(db, [&] { db::execute(db, u"delete from agenda where idagenda = :id"_s, {{u"id"_s, idagenda}}); });
}

std::optional<QString> cliente_exato(db::Database& db, int empresa, const QString& codigo)
{
    const QVariant v = db::scalar(db, u"select first 1 razao from clientes where empresa = :pempresa and cod = "_s + db::searchParam(u"cod"_s),
                                  {{u"pempresa"_s, empresa}, {u"cod"_s, codigo}});
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<QString> funcionario(db::Database& db, int empresa, const QString& id)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok || n == 0)
        return std::nullopt;
    const QVariant v = db::scalar(db, u"select nome from funcionarios where empresa = :pempresa and idfuncionario = :id"_s,
                                  {{u"pempresa"_s, empresa}, {u"id"_s, n}});
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString telefone_visita(const QString& tipo, const QString& numero)
{
    if (!tipo.isEmpty() && !numero.isEmpty())
        return tipo + u": "_s + numero;
    if (!numero.isEmpty())
        return u"Telefone: "_s + numero;
    return tipo;
}

report::Printout visita(db::Database& db, int empresa, int idagenda)
{
    report::Printout p;
    const QVariantMap a = db::le_por_chave(db, u"AGENDA"_s, u"IDAGENDA"_s, idagenda);
    if (a.isEmpty())
        return p;
    QVariantMap c;
    const QString cod = a.value(u"IDCLIENTE"_s).toString();
    if (!cod.isEmpty()) {
        const auto l = db::le_linhas(db, u"select * from clientes where empresa = :pempresa and cod = "_s + db::searchParam(u"cod"_s),
                                     {{u"pempresa"_s, empresa}, {u"cod"_s, cod}}, 1);
        if (!l.empty())
            c = l.front();
    }
    auto s = [](const QVariantMap& m, const char* col) { return m.value(QString::fromLatin1(col)).toString(); };
    auto fone = [&c](int n) { return telefone_visita(c.value(u"FONE%1TIPO"_s.arg(n)).toString(), c.value(u"FONE%1"_s.arg(n)).toString()); };
    p.name = u"Agendamento de Visita"_s;
    p.title = u"AGENDAMENTO DE VISITA"_s;
    p.fields = {
        {{u"Cliente:"_s, s(c, "RAZAO")}, {u"Código:"_s, s(c, "COD"), 45}},
        {{QString(), fone(1)}, {QString(), fone(2)}, {QString(), fone(3)}},
        {{u"Endereço:"_s, s(c, "ENDERECO")}, {u"Nº.:"_s, s(c, "NUMERO"), 30}, {u"Bairro:"_s, s(c, "BAIRRO"), 60}},
        {{u"Cidade:"_s, s(c, "CIDADE")}, {u"Estado:"_s, s(c, "UF"), 30}, {u"CEP:"_s, s(c, "CEP"), 40}},
        {{u"CPF / CNPJ:"_s, s(c, "CNPJCPF")}, {u"RG:"_s, s(c, "RG")}},
        {{u"Pessoa p/ Contato:"_s, s(c, "CONTATO")}, {u"E-mail:"_s, s(c, "EMAIL1")}},
        {{u"Complemento:"_s, s(c, "COMPLEMENTO")}},
        {{u"Código:"_s, s(a, "CODIGO"), 45}, {u"Data / Hora:"_s, a.value(u"TIMESTART"_s).toDateTime().toString(u"dd/MM/yyyy hh:mm"_s)}},
        {{u"Funcionário:"_s, s(a, "FUNCIONARIO")}},
    };
    p.notesLabel = u"Anotações:"_s;
    p.notes = s(a, "OBS").isEmpty() ? u" "_s : s(a, "OBS");
    return p;
}

int visao_salva(const QString& configIni)
{
    const QString v = ini::IniFile::value(configIni, u"geral"_s, u"agendatp"_s);
    return v == u"1" ? 1 : v == u"3" ? 3 : 2;
}

void salva_visao(const QString& configIni, int visao) { ini::IniFile::setValue(configIni, u"geral"_s, u"agendatp"_s, QString::number(visao)); }

} // namespace agenda
