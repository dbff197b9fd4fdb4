#include "sales/boletos/boletos_pedido.h"

#include "core/config.h"
#include "finance/boletos/BoletoImpresso.h"
#include "platform/db/Query.h"

#include <map>

namespace pedidos {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

} // namespace

QString sem_pedido_boletos() { return S("Selecione um pedido para poder imprimir os boletos."); }
QString sem_pedido_crediario() { return S("Selecione um pedido para poder imprimir o crediário"); }
QString sem_boletos() { return S("Boleto(s) não localizado(s) para o pedido selecionado !"); }
QString sem_crediario() { return S("Crediário não localizado para o pedido selecionado !"); }

QString padrao_boleto() { return config::coluna(S("V_PAD_BOLETO")); }

report::Document boletos_do_pedido(db::Database& db, int idvenda, const QString& padBoleto, const QDateTime& agora)
{
    // a receivable without a boleto row has no bank number: it gets no slip
    db::Query q(db, S("select c.idcontarec, c.blt_conta from contasrec c join contasrec_boletos b on b.idcontarec = c.idcontarec"
                      " where c.idvenda = :v and b.nossonumero is not null order by c.datavencto, c.idcontarec"));
    q.bind(S("v"), idvenda);
    q.open();
    std::vector<std::pair<int, int>> titulos;
    for (; !q.eof(); q.next())
        titulos.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    if (titulos.empty())
        throw boleto::Erro(sem_boletos());
    std::map<int, boletos::ContaBoleto> contas;
    std::vector<const boletos::ContaBoleto*> deCada;
    std::vector<boletos::BoletoMontado> montados;
    for (const auto& [idcontarec, idconta] : titulos) {
        auto it = contas.find(idconta);
        if (it == contas.end())
            it = contas.emplace(idconta, boletos::le_conta(db, idconta)).first;
        const auto linha = boletos::le_boletos(db, {idcontarec});
        montados.push_back(boletos::compoe_boleto(it->second, linha.front(), boleto::Movimento::Registro));
        deCada.push_back(&it->second);
    }
    const auto modelo = padBoleto == u"Meia Folha" ? boletos::ModeloBoleto::MeiaFolha : boletos::ModeloBoleto::ComprovanteEntrega;
    return boletos::imprime_boletos(deCada, montados, modelo, agora);
}

std::optional<report::Document> carne_do_pedido(db::Database& db, int empresa, int idvenda)
{
    const auto c = carne::carne_da_venda(db, empresa, idvenda);
    if (!c)
        return std::nullopt;
    return carne::documento_carne(*c, false);
}

} // namespace pedidos
