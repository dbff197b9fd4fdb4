// Reads an NF-e file with the npm package djf-nfe (a second reader, independent of ours) and
// prints the fields a sales order takes from it, one "name=value" per line.
const fs = require('fs');
const nfe = require('djf-nfe');
const n = nfe(fs.readFileSync(process.argv[2], 'utf8'));
// a group the file lacks comes back as an empty text
const grupo = (g) => (typeof g === 'object' ? g : nfe(''));
const d = grupo(n.destinatario());
const t = grupo(n.total());
const linhas = [
  ['natOp', n.naturezaOperacao()], ['dEmi', String(n.dataEmissao()).slice(0, 10)],
  ['doc', d.cnpj() || d.cpf()], ['xNome', d.nome()], ['CEP', d.cep()], ['IE', d.inscricaoEstadual()], ['email', d.email()],
  ['cMun', d.codigoMunicipio()], ['cPais', d.codigoPais()], ['transporta', grupo(n.transportador()).cnpj()],
  ['vProd', t.valorProdutos()], ['vFrete', t.valorFrete()], ['vDesc', t.valorDesconto()], ['vST', t.valorIcmsST()],
  ['vIPI', t.valorIPI()], ['vNF', t.valorNota()], ['itens', n.nrItens()],
];
for (let i = 1; i <= n.nrItens(); ++i) {
  const it = n.item(i);
  linhas.push([`det${i}`, [it.codigo(), it.descricao(), it.quantidadeComercial(), it.valorUnitario(), it.valorProdutos(),
                          it.valorDesconto()].join('|')]);
}
for (const [k, v] of linhas)
  console.log(`${k}=${v}`);
